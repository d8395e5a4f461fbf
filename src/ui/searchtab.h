#pragma once

#include "core/mediakind.h"

#include <QWidget>

class BrowserPane;
class Drives;
class ListBox;
class ListBoxModel;
class QGroupBox;
class QRadioButton;
class TwipsGeometry;

// The "MediaAgent" page: where to search, for which kind, and what was found.
// The search's file enumerator is a file list that is never shown.
class SearchTab : public QWidget {
    Q_OBJECT
public:
    SearchTab(const TwipsGeometry &geometry, Drives &drives, ListBoxModel &found, QWidget *parent = nullptr);

    QRadioButton *option(MediaKind kind) const;

    BrowserPane *browser;  // Drive5, dirList and the hidden Fillist
    ListBox *foundList;
    QGroupBox *kindBox;
    QRadioButton *imagesOption, *musicOption, *soundOption, *videoOption;
};
