#pragma once

#include <QWidget>

class BrowserPane;
class Drives;
class ListBox;
class QGroupBox;
class QRadioButton;
class TwipsGeometry;

// The "MediaAgent" page: where to search, for which kind, and what was found.
// The search's file enumerator is a file list that is never shown.
class SearchTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFoundCapacity = 32767;

    SearchTab(const TwipsGeometry &geometry, Drives &drives, QWidget *parent = nullptr);

    BrowserPane *browser;  // Drive5, dirList and the hidden Fillist
    ListBox *lstFoundFiles;
    QGroupBox *Frame1;
    QRadioButton *Option6, *Option7, *Option8, *Option9;
};
