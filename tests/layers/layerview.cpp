// Which layers a library's include folders let its code include: one header
// of each layer is looked for the way an #include looks for it. SEES_<LAYER>
// says whether the library may see that layer (tests/layers/CMakeLists.txt).

#if __has_include("formats/bytes.h") != SEES_FORMATS
#error "formats/ is visible where it must not be, or missing where it is linked"
#endif
#if __has_include("fs/nativepath.h") != SEES_FS
#error "fs/ is visible where it must not be, or missing where it is linked"
#endif
#if __has_include("core/ports/screen.h") != SEES_PORTS
#error "core/ports/ is visible where it must not be, or missing where it is linked"
#endif
#if __has_include("core/twips.h") != SEES_CORE
#error "core/ is visible where it must not be, or missing where it is linked"
#endif
#if __has_include("platform/qtscreen.h") != SEES_PLATFORM
#error "platform/ is visible where it must not be, or missing where it is linked"
#endif
#if __has_include("ui/mainwindow.h") != SEES_UI
#error "ui/ is visible where it must not be, or missing where it is linked"
#endif
