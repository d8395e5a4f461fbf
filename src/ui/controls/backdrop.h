#pragma once

#include <QWidget>

// The program's decorative pictures, drawn rather than loaded: the strip
// along the main window's left edge, the panel behind the viewer and the
// tabs' backgrounds. Passes every mouse event through to what lies below.
class Backdrop : public QWidget {
    Q_OBJECT
public:
    enum class Style { Strip, Panel, Page };

    Backdrop(Style style, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style style_;
};
