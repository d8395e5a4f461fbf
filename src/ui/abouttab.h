#pragma once

#include <QWidget>

class TwipsGeometry;

// The "About" page with the product logo.
class AboutTab : public QWidget {
    Q_OBJECT
public:
    AboutTab(const TwipsGeometry &geometry, QWidget *parent = nullptr);

    QWidget *logo;
};
