/*
 * Lays out the search page in twips: a drive and folder list to say where to search, the list of
 * found files, and four options for the kind. The found files live in the model passed in, which
 * the list box shows. The hidden file list carries the search's patterns and starts with those of
 * searchTabFilePattern().
 */
#include "ui/searchtab.h"

#include "core/mediakind.h"
#include "ui/browserpane.h"
#include "ui/controls/backdrop.h"
#include "ui/controls/dirlist.h"
#include "ui/controls/drivelist.h"
#include "ui/controls/filelist.h"
#include "ui/controls/listbox.h"
#include "ui/controls/twipsgeometry.h"

#include <QGroupBox>
#include "ui/controls/fittext.h"
#include "ui/controls/optiongroup.h"

#include <QRadioButton>

SearchTab::SearchTab(const TwipsGeometry &g, Drives &drives, ListBoxModel &found, QWidget *parent) : QWidget(parent)
{
    (new Backdrop(Backdrop::Style::Page, this))->setGeometry(g.rect(145, 120, 4815, 4875));
    // Made after the backdrop, since a later sibling is stacked above an earlier one. The last
    // rectangle, 2280 to 3420 down, falls inside the found list's 2040 to 3780.
    browser = new BrowserPane(this, g.rect(260, 240, 4455, 330), g.rect(260, 720, 4455, 1050),
                              g.rect(380, 2280, 1575, 1140), drives);
    browser->drive->setToolTip(QStringLiteral("Drive to search"));
    browser->dir->setToolTip(QStringLiteral("Directory to start recursive search in"));
    browser->file->setObjectName(QStringLiteral("Fillist"));
    browser->file->hide();
    // A search sets its own patterns; until then the selected option's stand.
    browser->file->setPattern(searchTabFilePattern());

    foundList = new ListBox(found, this);
    foundList->setObjectName(QStringLiteral("lstFoundFiles"));
    foundList->setAccessibleName(QStringLiteral("Found files"));
    foundList->setGeometry(g.rect(260, 2040, 4455, 1740));

    kindBox = new QGroupBox(QStringLiteral("Search For"), this);
    kindBox->setGeometry(g.rect(260, 3960, 4455, 615));
    // Positions are relative to the box. Options start 960 twips apart and are 855 wide before
    // growing to fit their text; the last ends at 3120 + 855 = 3975, within the box's 4455.
    const auto option = [&](const char *caption, double left) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), kindBox);
        button->setGeometry(g.rect(left, 240, 855, 255));
        growToFitText(button);
        return button;
    };
    imagesOption = option("Images", 240);
    musicOption = option("Music", 1200);
    soundOption = option("Sound", 2160);
    videoOption = option("Video", 3120);
    kindBox->setObjectName(QStringLiteral("Frame1"));
    imagesOption->setObjectName(QStringLiteral("Option6"));
    musicOption->setObjectName(QStringLiteral("Option7"));
    soundOption->setObjectName(QStringLiteral("Option8"));
    videoOption->setObjectName(QStringLiteral("Option9"));
    // Radio buttons with the same parent exclude one another, but none starts checked by itself;
    // this gives the page a kind from the outset.
    imagesOption->setChecked(true);
    new OptionGroupFocus({imagesOption, musicOption, soundOption, videoOption}, this);
}

QRadioButton *SearchTab::option(MediaKind kind) const
{
    switch (kind) {
    case MediaKind::Image: return imagesOption;
    case MediaKind::Music: return musicOption;
    case MediaKind::Sound: return soundOption;
    case MediaKind::Video: return videoOption;
    }
    // Reached only by a value outside the four kinds; callers get a button even then, not null.
    return imagesOption;
}
