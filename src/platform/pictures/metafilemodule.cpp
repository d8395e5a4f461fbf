// The metafile module's entry point.
#include "platform/pictures/emfrenderer.h"
#include "platform/pictures/metafilerenderer.h"
#include "platform/pictures/wmfrenderer.h"

// C linkage keeps the exported name unmangled, so the loader can find it by this exact string.
extern "C" Q_DECL_EXPORT Picture tarnivoxRenderMetafile(const QByteArray &bytes, const PictureRequest &request, bool emf)
{
    return emf ? renderEmf(bytes, request) : renderWmf(bytes, request);
}
