#include "platform/pictures/emfrenderer.h"
#include "platform/pictures/metafilerenderer.h"
#include "platform/pictures/wmfrenderer.h"

// Where the renderers are linked in (the fuzzer), they are called directly.
Picture renderMetafile(const QByteArray &bytes, const PictureRequest &request, bool emf)
{
    return emf ? renderEmf(bytes, request) : renderWmf(bytes, request);
}
