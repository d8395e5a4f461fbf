#pragma once

#include <QProxyStyle>

// The desktop's own style, with the program's pictures for the buttons that
// show a menu bar's or toolbar's hidden entries. The style's pictures for
// them are PNG files read through Qt's image reader, which loads and asks
// every image format plugin first: at start that cost the window's thread
// 3 to 4 ms before the main window could show.
class ProgramStyle : public QProxyStyle {
public:
    // Made without a base style, it wraps the application's default one.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
