/*
 * Builds the widgets on the object pages of the add-paragraph dialog, fills them with sample
 * values and carries what the user entered to and from a TQxAddParagraphResult. The constructor
 * runs BuildPages and then SetSamples, since the samples go into widgets that must exist by then.
 * The pages come ready-made in a stacked widget and are found by object name. A few controls are
 * taken over from the caller, the others are created here as children of their page. After that
 * the handlers keep related controls in step, and GetValues, SetValues and MapTexts are the ways
 * to move data in bulk.
 */
#include "editor/dialogs/fqxLatLongBoxes.h"
#include "editor/dialogs/fqxObjectOptionPages.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/dialogs/fqxDialogEditCard.h"
#include "editor/dialogs/uqxAddParagraph.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLottieFiles.h"
#include "editor/dialogs/uqxParagProduct.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaAds.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The side of the thumbnails of the picture list, and the room around them.
constexpr int kThumbSide = 64;
// 72 pixels: lbxNewPicsDrawItem places the 64-pixel square 4 pixels below the top of the row,
// which leaves 4 pixels under it. Change the drawing offsets together with this sum.
constexpr int kRowHeight = kThumbSide + 8;

// The marks of a rating, shown by their name, stored by their value.
const QStringList kRatings = {u"0=0"_s, u"½=0.5"_s,   u"1=1"_s, u"1 ½=1.5"_s,
                              u"2=2"_s, u"2 ½=2.5"_s, u"3=3"_s, u"3 ½=3.5"_s,
                              u"4=4"_s, u"4 ½=4.5"_s, u"5=5"_s};

// The settings section and key where BrowseMediaFile finds the folder to start in and stores the
// one last used. Audio and video share the entry, so browsing for one moves the start folder of
// the other.
const QString kEditLinkSection = u"DlgEditLink"_s;
const QString kLastDocDir = u"LastDocDir"_s;

// Looks through the direct pages of the stack only and compares the names exactly, upper and lower
// case included. Gives nullptr when no page has the name.
QWidget *PageNamed(QStackedWidget *pages, const QString &name)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == name)
            return pages->widget(i);
    return nullptr;
}

QLabel *MakeLabel(QWidget *parent, const QString &caption)
{
    return new QLabel(caption, parent);
}

// The text goes in before the caller can connect to the box, so a starting text does not run a
// change handler.
QLineEdit *MakeEdit(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *edit = Named(new QLineEdit(parent), name);
    edit->setText(text);
    return edit;
}

// The height is a minimum, so a layout may still stretch the memo beyond it.
QPlainTextEdit *MakeMemo(QWidget *parent, const QString &name, int height)
{
    auto *memo = Named(new QPlainTextEdit(parent), name);
    memo->setMinimumHeight(height);
    return memo;
}

// The state is set before the caller connects `toggled`. This matters for the rows built in loops:
// their handlers walk through all three rows, and a signal sent while the first rows are being
// made would reach widgets that do not exist yet.
QCheckBox *MakeCheck(QWidget *parent, const QString &name, const QString &caption, bool checked)
{
    auto *check = Named(new QCheckBox(caption, parent), name);
    check->setChecked(checked);
    // A box reacts to its caption, not to the empty room beside it.
    check->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return check;
}

QToolButton *MakeIconButton(QWidget *parent, const QString &name, const QString &icon,
                            const QString &hint)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(icon));
    button->setToolTip(hint);
    // Without the icon the button reads what it does.
    if (button->icon().isNull())
        button->setText(hint);
    return button;
}

// An up-down with its value field, which the user changes through the arrows only when
// `readOnly`.
QSpinBox *MakeUpDown(QWidget *parent, const QString &name, const QString &fieldName, int low,
                     int high, int value, bool readOnly, QLineEdit *&field)
{
    auto *upDown = Named(new QSpinBox(parent), name);
    // The range has to come before the value, because a QSpinBox clamps what it is given to its
    // current range. With the default range of 0 to 99, a starting value of 100 would end up as
    // 99.
    upDown->setRange(low, high);
    upDown->setValue(value);
    // This is the editor that the QSpinBox made for itself, so the spin box owns it and it must
    // not be deleted or moved to another parent. It gets a name of its own so that Control can
    // find it as well.
    field = upDown->findChild<QLineEdit *>();
    field->setObjectName(fieldName);
    field->setReadOnly(readOnly);
    return upDown;
}

// A link label whose link the page handles: it opens nothing by itself.
TDzHTMLText *MakeLinkLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = Named(new TDzHTMLText(parent), name);
    label->AutoOpenLink = false;
    label->setWordWrap(true);
    label->SetText(u"<a:nop>"_s + caption + u"</a>"_s);
    return label;
}

// For pages that have no layout yet. A widget accepts one layout only, so the pages that arrive
// with a layout (pictures and map) fetch theirs with p->layout() instead.
QVBoxLayout *PageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// The number of a maker link by its key.
int LinkNumberOf(const QString &key)
{
    // The keys are tried in turn from 1 to 100 and the first match wins. A key beyond that range
    // is not found, and the result is then 0.
    for (int n = 1; n <= 100; ++n)
        if (WebLinkKey(n) == key)
            return n;
    return 0;
}

// Turns the key into its link number, the number into an address, and hands that to the system. A
// key that LinkNumberOf does not find is passed on as number 0.
void OpenHelpLink(const QString &key)
{
    ShellOpenURL(GetWebLinkURL(LinkNumberOf(key)));
}

// The file name of a path of either kind of separator, on one line.
QString ShownFileName(const QString &path)
{
    // The later of the two separators counts, so mixed paths work: in "C:\pics/a.png" the
    // backslash is at 2 and the slash at 7, which leaves "a.png". Without a separator both
    // searches give -1 and the whole text is kept.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(slash + 1);
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return name;
}

} // namespace

// The owner becomes the QObject parent, so this object lives until the owner deletes it. The
// connections name `this` as their context and end with it, although the widgets belong to the
// pages.
TQxObjectOptionPages::TQxObjectOptionPages(QWidget *AOwner, TQxObjectOptionControls &controls,
                                           TQxTopic *topic, QString &picture)
    : QObject(AOwner)
    , FOwner(AOwner)
    , FPages(controls.pgcObjectOptions)
    , FPicture(picture)
{
    // BuildPages must run first: SetSamples writes through the widget members without checking
    // them, and the cleaning of the coordinates relies on the connections made here.
    BuildPages(controls);
    SetSamples(topic);
}

// Each block fills one page. The members are plain pointers to widgets owned by their page, so
// nothing here is deleted by hand. Within a block the starting values are set before the
// connections, which keeps the handlers quiet while a page is only half built. The object names
// matter too: Control and BrowseMediaFile look widgets up by them.
void TQxObjectOptionPages::BuildPages(TQxObjectOptionControls &c)
{
    QStackedWidget *pages = c.pgcObjectOptions;
    // Every name asked for below has to be the object name of a page already in the stack. A debug
    // build stops here when one is missing.
    const auto page = [pages](const char *name) {
        QWidget *found = PageNamed(pages, QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    };

    // A single picture: the box shows it, a click chooses another.
    {
        QWidget *p = page("tabPhoto");
        auto *layout = PageLayout(p);
        chkPhotoHoverTxt = MakeCheck(p, u"chkPhotoHoverTxt"_s, _("Text overlay"), false);
        sbtParaBrowsePic = Named(new QPushButton(_("Browse Picture"), p), u"sbtParaBrowsePic"_s);
        // Push buttons in a dialog are auto-default, so Enter in a text box could press this one.
        // Switching that off keeps Enter for the dialog.
        sbtParaBrowsePic->setAutoDefault(false);
        sbtParaBrowsePic->setIcon(ProgramIcon(u"folder-open-outline"_s));
        // The box is made with FPicture, and UsePicture asks it to repaint after a new choice. A
        // click on the box and one on the button run the same handler.
        auto *box = new TQxEntryPictureBox(p, u"pbxPicture"_s, QSize(240, 180), FPicture);
        pbxPicture = box;
        layout->addWidget(chkPhotoHoverTxt);
        layout->addWidget(sbtParaBrowsePic, 0, Qt::AlignLeft);
        layout->addWidget(pbxPicture, 0, Qt::AlignHCenter);
        layout->addStretch();
        connect(sbtParaBrowsePic, &QPushButton::clicked, this, [this] { sbtParaBrowsePicClick(); });
        connect(box, &TQxEntryPictureBox::clicked, this, [this] { sbtParaBrowsePicClick(); });
    }

    // Several pictures: the list the gallery fills with samples, its order and the cards' band.
    {
        QWidget *p = page("tabPhotos");
        lbxNewPics = c.lbxNewPics;
        chkVCardScrollUsed = c.chkVCardScrollUsed;
        // This page arrives with its layout, which already holds the list and the cards' band. The
        // new widgets are fitted in around them, so the layout must not be replaced.
        auto *layout = qobject_cast<QVBoxLayout *>(p->layout());
        Q_ASSERT(layout);
        btnAddNewPagePics = Named(new QPushButton(_("Add pictures"), p), u"btnAddNewPagePics"_s);
        btnAddNewPagePics->setAutoDefault(false);
        btnAddNewPagePics->setIcon(ProgramIcon(u"plus-circle"_s));
        btnNewPagePicsMoveUp =
            MakeIconButton(p, u"btnNewPagePicsMoveUp"_s, u"arrow-up-bold"_s, _("Move up"));
        btnNewPagePicsMoveDown =
            MakeIconButton(p, u"btnNewPagePicsMoveDown"_s, u"arrow-down-bold"_s, _("Move down"));
        btnNewPagePicsDelete =
            MakeIconButton(p, u"btnNewPagePicsDelete"_s, u"trash-can-outline"_s, _("Delete"));
        // The buttons stand beside the list, which keeps its room above the cards' band.
        layout->removeWidget(lbxNewPics);
        auto *buttons = new QVBoxLayout;
        buttons->addWidget(btnNewPagePicsMoveUp);
        buttons->addWidget(btnNewPagePicsMoveDown);
        buttons->addWidget(btnNewPagePicsDelete);
        buttons->addStretch();
        auto *row = new QHBoxLayout;
        row->addWidget(lbxNewPics, 1);
        row->addLayout(buttons);
        // Positions 0 and 1 put the button and then the list's row above whatever the layout still
        // holds. The stretch of 1 gives the spare height to the list.
        layout->insertWidget(0, btnAddNewPagePics, 0, Qt::AlignLeft);
        layout->insertLayout(1, row, 1);
        // Lets the view measure one row and use that for all, which holds as long as the delegate
        // below gives every row the same kRowHeight.
        lbxNewPics->setUniformItemSizes(true);
        // A row shows the file's name, cut to the list's width.
        lbxNewPics->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Only the look of a row changes: the text of an item stays the full path. GetValues,
        // SetValues and the drawing all read the path from there, so the shortened name must not
        // be written into the item.
        lbxNewPics->setItemDelegate(new TQxDrawnItemDelegate(
            lbxNewPics,
            [this](QPainter *painter, int index, const QRect &rect, bool selected) {
                lbxNewPicsDrawItem(painter, index, rect, selected);
            },
            kRowHeight));
        connect(btnAddNewPagePics, &QPushButton::clicked, this,
                [this] { btnAddNewPagePicsClick(); });
        connect(btnNewPagePicsMoveUp, &QToolButton::clicked, this,
                [this] { btnNewPagePicsMoveUpClick(); });
        connect(btnNewPagePicsMoveDown, &QToolButton::clicked, this,
                [this] { btnNewPagePicsMoveDownClick(); });
        connect(btnNewPagePicsDelete, &QToolButton::clicked, this,
                [this] { btnNewPagePicsDeleteClick(); });
    }

    // Map: coordinates, marker title and address.
    {
        QWidget *p = page("tabMap");
        mmoAddress = c.mmoAddress;
        auto *layout = qobject_cast<QVBoxLayout *>(p->layout());
        Q_ASSERT(layout);
        edtMapLatitude = MakeEdit(p, u"edtMapLatitude"_s);
        edtMapLongitude = MakeEdit(p, u"edtMapLongitude"_s);
        edtMapTitle = MakeEdit(p, u"edtMapTitle"_s);
        imgMapLatLongHelp = MakeHelpImage(p, u"imgMapLatLongHelp"_s);
        // MakeHelpImage may come back without an icon; a question mark then keeps the button
        // visible and clickable.
        if (imgMapLatLongHelp->icon().isNull())
            imgMapLatLongHelp->setText(u"?"_s);
        auto *grid = new QGridLayout;
        grid->addWidget(MakeLabel(p, _("Latitude")), 0, 0);
        grid->addWidget(edtMapLatitude, 0, 1);
        // The help button spans rows 0 and 1, centred between the two coordinates it explains. The
        // title box below takes columns 1 and 2, so it reaches under the button.
        grid->addWidget(imgMapLatLongHelp, 0, 2, 2, 1, Qt::AlignVCenter);
        grid->addWidget(MakeLabel(p, _("Longitude")), 1, 0);
        grid->addWidget(edtMapLongitude, 1, 1);
        grid->addWidget(MakeLabel(p, _("Title")), 2, 0);
        grid->addWidget(edtMapTitle, 2, 1, 1, 2);
        grid->setColumnStretch(1, 1);
        layout->insertLayout(0, grid);
        // Inserted at 1, right after the grid, so that the caption stands directly above what the
        // layout already held.
        layout->insertWidget(1, MakeLabel(p, _("Address")));
        (new TQxLatLongKeyFilter(this))->Attach(edtMapLatitude, edtMapLongitude);
        // Both boxes share one handler, which is told the box that changed. They are connected
        // before SetSamples runs, so the sample coordinates go through the same cleaning as typed
        // ones.
        for (QLineEdit *box : {edtMapLatitude, edtMapLongitude})
            connect(box, &QLineEdit::textChanged, this, [this, box] { edtMapLatitudeChange(box); });
        connect(imgMapLatLongHelp, &QToolButton::clicked, this,
                [this] { imgMapLatLongHelpClick(); });
    }

    // Form fields.
    {
        QWidget *p = page("tabForm");
        auto *layout = PageLayout(p);
        lblFormFields = Named(MakeLabel(p, _("Fields")), u"lblFormFields"_s);
        chkFormFirstname = MakeCheck(p, u"chkFormFirstname"_s, _("First Name"), false);
        chkFormLastname = MakeCheck(p, u"chkFormLastname"_s, _("Last Name"), false);
        chkFormEmail = MakeCheck(p, u"chkFormEmail"_s, _("Email"), true);
        chkFormDate = MakeCheck(p, u"chkFormDate"_s, _("Date"), false);
        chkFormURL = MakeCheck(p, u"chkFormURL"_s, _("URL (web address)"), false);
        chkFormMsg = MakeCheck(p, u"chkFormMsg"_s, _("Long message (multiple lines)"), true);
        layout->addWidget(lblFormFields);
        for (QCheckBox *box :
             {chkFormFirstname, chkFormLastname, chkFormEmail, chkFormDate, chkFormURL, chkFormMsg})
            layout->addWidget(box);
        layout->addStretch();
    }

    // Audio and video files or addresses.
    const auto mediaPage = [this](QWidget *p, QLabel *&caption, TDzHTMLText *&info,
                                  QToolButton *&browse, const QString &browseName,
                                  const QList<std::pair<QString, QLineEdit **>> &boxes,
                                  const QString &infoName, const QString &infoCaption) {
        // The widget parameters are references to the members, or pointers to them in `boxes`, so
        // this helper fills the members themselves. The audio and video pages differ only in what
        // is passed in.
        auto *layout = PageLayout(p);
        caption = new QLabel(p);
        caption->setWordWrap(true);
        browse = MakeIconButton(p, browseName, u"folder-open-outline"_s, _("Browse..."));
        auto *grid = new QGridLayout;
        // Each first half is "label:object name". From "MP3:edtObjMP3" the label takes section 0,
        // "MP3", and the box takes the rest, "edtObjMP3". That second part has to be a name
        // MediaFileBox can return, or a browsed file will not find its box.
        for (int i = 0; i < boxes.size(); ++i) {
            // The formats' names are the same in every language.
            auto *label = new QLabel(boxes[i].first.section(u':', 0, 0), p);
            ExcludeFromTranslation(label);
            *boxes[i].second = MakeEdit(p, boxes[i].first.section(u':', 1));
            grid->addWidget(label, i, 0);
            grid->addWidget(*boxes[i].second, i, 1);
        }
        // One button, beside the first box, serves all the formats of the page: BrowseMediaFile
        // picks the box by the name of the chosen file.
        grid->addWidget(browse, 0, 2);
        grid->setColumnStretch(1, 1);
        info = MakeLinkLabel(p, infoName, infoCaption);
        layout->addWidget(caption);
        layout->addLayout(grid);
        layout->addWidget(info);
        layout->addStretch();
    };
    // The buttons and link labels of the two pages exist only after these calls, so the
    // connections to them have to follow.
    mediaPage(page("tabAudio"), lblObjAudio, htmAudioH5Info, sbAudioH5Browse, u"sbAudioH5Browse"_s,
              {{u"MP3:edtObjMP3"_s, &edtObjMP3}, {u"OGG:edtObjOgg"_s, &edtObjOgg}},
              u"htmAudioH5Info"_s, _("About audio formats..."));
    // mediaPage is given no name for the caption, so the name is set here, and likewise for the
    // video page.
    lblObjAudio->setObjectName(u"lblObjAudio"_s);
    mediaPage(page("tabVideo"), lblObjVideo, htmVideoH5Info, sbVideoH5Browse, u"sbVideoH5Browse"_s,
              {{u"MP4:edtObjMP4"_s, &edtObjMP4},
               {u"OGV:edtObjOgv"_s, &edtObjOgv},
               {u"WebM:edtObjWebM"_s, &edtObjWebM}},
              u"htmVideoH5Info"_s, _("About video formats..."));
    lblObjVideo->setObjectName(u"lblObjVideo"_s);
    connect(sbAudioH5Browse, &QToolButton::clicked, this, [this] { sbAudioH5BrowseClick(); });
    connect(sbVideoH5Browse, &QToolButton::clicked, this, [this] { sbVideoH5BrowseClick(); });
    connect(htmAudioH5Info, &TDzHTMLText::LinkClicked, this, [this] { htmAudioH5InfoLinkClick(); });
    connect(htmVideoH5Info, &TDzHTMLText::LinkClicked, this, [this] { htmVideoH5InfoLinkClick(); });

    // Table: its size through the up-downs only.
    {
        QWidget *p = page("tabTable");
        auto *layout = PageLayout(p);
        auto *form = new QFormLayout;
        // The arrows work although the field is read-only, and the range bounds the result: 2 to
        // 100 columns and 2 to 1000 rows, both starting at 4. GetValues can therefore pass the
        // numbers on unchecked.
        updObjTableCols =
            MakeUpDown(p, u"updObjTableCols"_s, u"edtTableCols"_s, 2, 100, 4, true, edtTableCols);
        updObjTableRows =
            MakeUpDown(p, u"updObjTableRows"_s, u"edtTableRows"_s, 2, 1000, 4, true, edtTableRows);
        edtTableCaption = MakeEdit(p, u"edtTableCaption"_s);
        form->addRow(_("Columns"), updObjTableCols);
        form->addRow(_("Rows"), updObjTableRows);
        form->addRow(_("Caption"), edtTableCaption);
        layout->addLayout(form);
        layout->addStretch();
    }

    // Site map.
    {
        QWidget *p = page("tabSitemap");
        auto *layout = PageLayout(p);
        lblSitemap =
            Named(MakeLabel(p, _("Display") + u' ' + _("Sitemap").toLower()), u"lblSitemap"_s);
        chkTopicsMenu = MakeCheck(p, u"chkTopicsMenu"_s, _("Topics in your menu"), true);
        chkTopicsHidden = MakeCheck(p, u"chkTopicsHidden"_s, _("Other topics"), true);
        layout->addWidget(lblSitemap);
        layout->addWidget(chkTopicsMenu);
        layout->addWidget(chkTopicsHidden);
        layout->addStretch();
    }

    // Chart: the names and colours of its two datasets.
    {
        QWidget *p = page("tabChart");
        auto *layout = PageLayout(p);
        // Pointers to the members, so that one loop can create both datasets. Index 0 makes the
        // widgets whose names end in 1, index 1 those ending in 2.
        QLabel **labels[] = {&lblChartData1, &lblChartData2};
        QLineEdit **names[] = {&edtChartName1, &edtChartName2};
        TNKColorBox **colors[] = {&clrChart1, &clrChart2};
        // #dcdcdc and #97bbcd, blue byte first.
        const TColor starts[] = {TColor(0xDCDCDC), TColor(0xCDBB97)};
        for (int i = 0; i < 2; ++i) {
            const QString n = QString::number(i + 1);
            *labels[i] = Named(MakeLabel(p, _("Chart data") + u' ' + n), u"lblChartData"_s + n);
            *names[i] = MakeEdit(p, u"edtChartName"_s + n, _("Name") + u' ' + n);
            *colors[i] = Named(new TNKColorBox(p), u"clrChart"_s + n);
            (*colors[i])->setFixedWidth(64);
            (*colors[i])->SetSelected(starts[i]);
            auto *row = new QHBoxLayout;
            row->addWidget(*names[i], 1);
            row->addWidget(*colors[i]);
            layout->addWidget(*labels[i]);
            layout->addLayout(row);
        }
        layout->addStretch();
    }

    // Poll.
    {
        QWidget *p = page("tabPoll");
        auto *layout = PageLayout(p);
        edtObjPollTitle = MakeEdit(p, u"edtObjPollTitle"_s);
        mmoObjPollChoices = MakeMemo(p, u"mmoObjPollChoices"_s, 90);
        auto *question = MakeLabel(p, _("Question or introduction message"));
        auto *choices = MakeLabel(p, _("Poll choices (enter one vote choice per line)"));
        question->setWordWrap(true);
        choices->setWordWrap(true);
        layout->addWidget(question);
        layout->addWidget(edtObjPollTitle);
        layout->addWidget(choices);
        layout->addWidget(mmoObjPollChoices, 1);
    }

    // Count-down: the date picker holds the whole moment, the time picker its hour.
    {
        QWidget *p = page("tabTimeCounter");
        auto *layout = PageLayout(p);
        edtObjEventLabel = MakeEdit(p, u"edtObjEventLabel"_s);
        dtpObjEventDate = Named(new QDateTimeEdit(p), u"dtpObjEventDate"_s);
        // The user's short date, with the year in full: a two-digit year would be read in the
        // last century.
        QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
        // A format such as "dd/MM/yy" becomes "dd/MM/yyyy". The check before it is needed because
        // "yy" is found twice within "yyyy", and replacing there would give eight letters.
        if (!dateFormat.contains(u"yyyy"_s))
            dateFormat.replace(u"yy"_s, u"yyyy"_s);
        dtpObjEventDate->setDisplayFormat(dateFormat);
        dtpObjEventDate->setCalendarPopup(true);
        dtpObjEventTime = Named(new QDateTimeEdit(p), u"dtpObjEventTime"_s);
        dtpObjEventTime->setDisplayFormat(u"HH:mm"_s);
        auto *label = MakeLabel(p, _("Label of the coming event"));
        label->setWordWrap(true);
        // The pickers line up 8 pixels right of the wider of their labels.
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->addWidget(MakeLabel(p, _("Date")), 0, 0);
        grid->addWidget(dtpObjEventDate, 0, 1);
        grid->addWidget(MakeLabel(p, _("Hour")), 1, 0);
        grid->addWidget(dtpObjEventTime, 1, 1);
        grid->setColumnStretch(2, 1);
        layout->addWidget(label);
        layout->addWidget(edtObjEventLabel);
        layout->addLayout(grid);
        layout->addStretch();
        // A change of either picker runs the same handler, which puts the day of one and the hour
        // of the other together again.
        for (QDateTimeEdit *picker : {dtpObjEventDate, dtpObjEventTime})
            connect(picker, &QDateTimeEdit::dateTimeChanged, this,
                    [this] { dtpObjEventDateChange(); });
    }

    // Video address: the hint and the box the gallery set up.
    htmObjYT = c.htmObjYT;
    // Nothing is built for this page. The pointer is kept so that GetValues can read the address
    // with all the other values.
    edtObjYT = c.edtObjYT;

    // Percentage bars: a row per bar.
    {
        QWidget *p = page("tabPercentbar");
        auto *layout = PageLayout(p);
        auto *grid = new QGridLayout;
        // The starting percentages of the bars, from the first row to the last. They must stay
        // within the 0 to 100 that the up-downs accept.
        const int values[] = {100, 60, 40};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            chkPercent[i] = MakeCheck(p, u"chkPercent"_s + n, _("Label"), true);
            edtPercentName[i] = MakeEdit(p, u"edtPercentName"_s + n);
            // Unlike the table size, a percentage may also be typed. The inner field is kept in
            // edtPercentVal because chkPercentClick switches it separately from its up-down.
            updPercentVal[i] = MakeUpDown(p, u"updPercentVal"_s + n, u"edtPercentVal"_s + n, 0, 100,
                                          values[i], false, edtPercentVal[i]);
            lblPercent[i] = Named(MakeLabel(p, u"%"_s), u"lblPercent"_s + n);
            ExcludeFromTranslation(lblPercent[i]);
            grid->addWidget(chkPercent[i], i, 0);
            grid->addWidget(edtPercentName[i], i, 1);
            grid->addWidget(updPercentVal[i], i, 2);
            grid->addWidget(lblPercent[i], i, 3);
            // Connected once the whole row exists. The boxes start checked and the controls start
            // enabled, so the two agree without a first call of the handler.
            connect(chkPercent[i], &QCheckBox::toggled, this, [this] { chkPercentClick(); });
        }
        grid->setColumnStretch(1, 1);
        layout->addLayout(grid);
        layout->addStretch();
    }

    // Key figures: a row per figure and the style of all.
    {
        QWidget *p = page("tabKeyFigure");
        auto *layout = PageLayout(p);
        auto *grid = new QGridLayout;
        // Texts, not numbers: the boxes are plain edits and GetValues returns what they hold
        // without parsing it.
        const char *values[] = {"15", "124", "49"};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            chkKeyFigure[i] = MakeCheck(p, u"chkKeyFigure"_s + n, _("Label"), true);
            edtKeyFigureName[i] = MakeEdit(p, u"edtKeyFigureName"_s + n);
            lblKeyFigure[i] = Named(MakeLabel(p, _("Value")), u"lblKeyFigure"_s + n);
            edtKeyFigureVal[i] =
                MakeEdit(p, u"edtKeyFigureVal"_s + n, QString::fromLatin1(values[i]));
            edtKeyFigureVal[i]->setMaximumWidth(60);
            // Each figure takes two grid rows, 2i for the box and its name and 2i + 1 for the
            // value. The third figure (i = 2) thus fills rows 4 and 5.
            grid->addWidget(chkKeyFigure[i], 2 * i, 0);
            grid->addWidget(edtKeyFigureName[i], 2 * i, 1, 1, 2);
            grid->addWidget(lblKeyFigure[i], 2 * i + 1, 1, Qt::AlignRight);
            grid->addWidget(edtKeyFigureVal[i], 2 * i + 1, 2);
            connect(chkKeyFigure[i], &QCheckBox::toggled, this, [this] { chkKeyFigureClick(); });
        }
        grid->setColumnStretch(1, 1);
        cbxKeyfigureDesign = Named(new QComboBox(p), u"cbxKeyfigureDesign"_s);
        // The choice is passed on as an index, so the order of the entries is part of the stored
        // meaning: 0 is the horseshoe, 1 the icon. Changing the order would change what an index
        // stands for.
        cbxKeyfigureDesign->addItems({_("Horseshoe"), _("Icon")});
        auto *style = new QHBoxLayout;
        style->addWidget(MakeLabel(p, _("Style")));
        style->addWidget(cbxKeyfigureDesign, 1);
        layout->addLayout(grid);
        layout->addLayout(style);
        layout->addStretch();
    }

    // Note.
    {
        QWidget *p = page("tabPostIt");
        auto *form = new QFormLayout(p);
        edtNoteTitle = MakeEdit(p, u"edtNoteTitle"_s);
        edtNoteAuthor = MakeEdit(p, u"edtNoteAuthor"_s);
        mmoNoteMsg = MakeMemo(p, u"mmoNoteMsg"_s, 90);
        form->addRow(_("Title"), edtNoteTitle);
        form->addRow(_("Author"), edtNoteAuthor);
        form->addRow(_("Message"), mmoNoteMsg);
    }

    // Plans: each box switches its group on and off.
    {
        QWidget *p = page("tabPlanPrice");
        auto *layout = PageLayout(p);
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            chkPlanPrice[i] = MakeCheck(p, u"chkPlanPrice"_s + n, _("Plan") + u' ' + n, true);
            gbxPlanPrice[i] = Named(new QGroupBox(p), u"gbxPlanPrice"_s + n);
            auto *fields = new QHBoxLayout(gbxPlanPrice[i]);
            fields->setContentsMargins(6, 4, 6, 4);
            // The fields are children of the group box, so switching the group off switches them
            // off too. That is why chkPlanPriceClick touches nothing but the group.
            edtPlanPriceName[i] = MakeEdit(gbxPlanPrice[i], u"edtPlanPriceName"_s + n);
            edtPlanPriceVal[i] = MakeEdit(gbxPlanPrice[i], u"edtPlanPriceVal"_s + n);
            fields->addWidget(edtPlanPriceName[i], 1);
            fields->addWidget(edtPlanPriceVal[i], 1);
            layout->addWidget(chkPlanPrice[i]);
            layout->addWidget(gbxPlanPrice[i]);
            // A local copy for the lambda to capture by value. The loop index is gone by the time
            // a click comes, and the handler finds the row again from the box.
            QCheckBox *box = chkPlanPrice[i];
            connect(box, &QCheckBox::toggled, this, [this, box] { chkPlanPriceClick(box); });
        }
        layout->addStretch();
    }

    // Timeline.
    {
        QWidget *p = page("tabTimeline");
        auto *layout = PageLayout(p);
        cbxObjTimelineSort = Named(new QComboBox(p), u"cbxObjTimelineSort"_s);
        // GetValues returns the index, so the entries must keep their order: 0 manually, 1
        // ascending, 2 descending. The last of them is preselected.
        cbxObjTimelineSort->addItems({_("Manually"), _("Ascending"), _("Descending")});
        cbxObjTimelineSort->setCurrentIndex(2);
        chkObjTimelineDateFirst =
            MakeCheck(p, u"chkObjTimelineDateFirst"_s, _("Date first"), false);
        cbxObjTimelinePanels = Named(new QComboBox(p), u"cbxObjTimelinePanels"_s);
        // Each entry equals its index, so the index that GetValues returns is at the same time the
        // number shown. An entry added out of sequence would break that.
        cbxObjTimelinePanels->addItems({u"0"_s, u"1"_s, u"2"_s, u"3"_s});
        cbxObjTimelinePanels->setCurrentIndex(3);
        ExcludeFromTranslation(cbxObjTimelinePanels);
        chkObjTimeLineMilestone = MakeCheck(p, u"chkObjTimeLineMilestone"_s, _("Milestone"), true);
        chkObjTimeLineBubble = MakeCheck(p, u"chkObjTimeLineBubble"_s, _("Bubble"), true);
        auto *form = new QFormLayout;
        form->addRow(_("Sort date"), cbxObjTimelineSort);
        form->addRow(chkObjTimelineDateFirst);
        form->addRow(_("Events"), cbxObjTimelinePanels);
        layout->addLayout(form);
        layout->addWidget(chkObjTimeLineMilestone);
        layout->addWidget(chkObjTimeLineBubble);
        layout->addStretch();
    }

    // Rating: the marks are drawn by their name.
    {
        QWidget *p = page("tabRating");
        auto *form = new QFormLayout(p);
        mmoRatingText = MakeMemo(p, u"mmoRatingText"_s, 80);
        edtRatingName = MakeEdit(p, u"edtRatingName"_s);
        cbxRating = Named(new TQxDrawnComboBox(p), u"cbxRating"_s);
        // The entries are whole "name=value" texts such as "4 ½=4.5". The drawing goes through
        // DrawEntryName, while currentText still gives GetValues the complete entry.
        cbxRating->addItems(kRatings);
        // The last entry, "5=5", is the starting mark, so the list has to stay in ascending order
        // for the best one to come up first.
        cbxRating->setCurrentIndex(cbxRating->count() - 1);
        ExcludeFromTranslation(cbxRating);
        cbxRating->SetDrawItem(
            [this](QPainter *painter, int index, const QRect &rect, bool selected) {
                DrawEntryName(cbxRating, painter, index, rect, selected);
            },
            20);
        form->addRow(_("Message"), mmoRatingText);
        form->addRow(_("Author"), edtRatingName);
        form->addRow(_("Rating"), cbxRating);
    }

    // Animation.
    {
        QWidget *p = page("tabLottie");
        auto *layout = PageLayout(p);
        edtLottieJsonURL = MakeEdit(p, u"edtLottieJsonURL"_s);
        edtLottieJsonURL->setPlaceholderText(_("Lottie JSON URL"));
        sbtBrowseLottieAnimations =
            MakeIconButton(p, u"sbtBrowseLottieAnimations"_s, u"folder-open-outline"_s,
                           _("Browse Lottie animations"));
        // Without an icon MakeIconButton has put the full hint on the button. Three dots replace
        // it, which leaves the width of the row to the address box.
        if (sbtBrowseLottieAnimations->icon().isNull())
            sbtBrowseLottieAnimations->setText(u"..."_s);
        htmlLottieInfo = MakeLinkLabel(p, u"htmlLottieInfo"_s, _("Add a Lottie animation"));
        auto *row = new QHBoxLayout;
        row->addWidget(edtLottieJsonURL, 1);
        row->addWidget(sbtBrowseLottieAnimations);
        layout->addWidget(MakeLabel(p, _("Lottie JSON URL")));
        layout->addLayout(row);
        layout->addWidget(htmlLottieInfo);
        layout->addStretch();
        connect(sbtBrowseLottieAnimations, &QToolButton::clicked, this,
                [this] { sbtBrowseLottieAnimationsClick(); });
        connect(htmlLottieInfo, &TDzHTMLText::LinkClicked, this,
                [this] { htmlLottieInfoLinkClick(); });
    }
}

// Called once by the constructor, after the widgets exist. The topic may be null, and so may its
// site: the language is then that of the user interface, and the plan boxes stay empty because
// their samples need a site.
void TQxObjectOptionPages::SetSamples(TQxTopic *topic)
{
    const TQxSite *site = topic ? topic->FParentSite : nullptr;
    const QString language = site ? site->FML_LangISO639 : GetCurrentUILanguage();

    // The map: a landmark of the user's language.
    const QString location = GetMapSampleLocation(true, true);
    // Splits "latitude,longitude" at the first comma: "12.5,-3.25" has it at 4, giving "12.5" and
    // "-3.25". Without a comma the whole text goes to the latitude and the longitude is cleared.
    const qsizetype comma = location.indexOf(u',');
    edtMapLatitude->setText(comma < 0 ? location : location.left(comma));
    edtMapLongitude->setText(comma < 0 ? QString() : location.mid(comma + 1));
    const QString address = GetMapSampleLocation(true, false);
    mmoAddress->setPlainText(address);
    // The title is derived from the same address, so the marker and the address box name the same
    // place.
    edtMapTitle->setText(MapTitleOfAddress(address));

    // A doubled ampersand is how a caption with shortcuts writes a plain one. A label without a
    // buddy shows its text as it stands, so the pairs are reduced to one.
    lblObjAudio->setText(MediaLinkCaption(false).replace(u"&&"_s, u"&"_s));
    lblObjVideo->setText(MediaLinkCaption(true).replace(u"&&"_s, u"&"_s));

    edtObjPollTitle->setText(_("Frequency of your visit ?"));
    mmoObjPollChoices->setPlainText(PollSampleChoices().join(u'\n'));

    const QDateTime start = EventStartMoment(QDateTime::currentDateTime());
    {
        // Both pickers are silenced until both are set. Otherwise the first change would run
        // dtpObjEventDateChange, which would combine the new date with the old hour of the other
        // picker. The blockers end with this scope.
        const QSignalBlocker dateBlocker(dtpObjEventDate);
        const QSignalBlocker timeBlocker(dtpObjEventTime);
        dtpObjEventDate->setDateTime(start);
        dtpObjEventTime->setDateTime(start);
    }

    // N_ only marks these words for the translators; the lookup takes place in the loop, where _()
    // is given each of them in the current language.
    const char *percentNames[] = {N_("Quality"), N_("Price"), N_("Style")};
    const char *figureNames[] = {N_("Projects"), N_("Employees"), N_("Skills")};
    for (int i = 0; i < 3; ++i) {
        edtPercentName[i]->setText(_(percentNames[i]));
        edtKeyFigureName[i]->setText(_(figureNames[i]));
        // The plans' samples follow the site's currency and language.
        if (site) {
            // The samples are numbered from 1 and the arrays from 0, hence i + 1. The site was
            // checked above because it is passed by reference.
            edtPlanPriceName[i]->setText(
                PlanNameOfLabel(GetPlanPriceSample(*site, language, u"label"_s, i + 1)));
            edtPlanPriceVal[i]->setText(GetPlanPriceSample(*site, language, u"value"_s, i + 1));
        }
    }
    cbxKeyfigureDesign->setCurrentIndex(1);

    edtNoteTitle->setText(u"Zanvo V13"_s);
    edtNoteAuthor->setText(u"Quorel Software"_s);
    mmoNoteMsg->setPlainText(GetProductTagline(language, false));

    edtLottieJsonURL->setText(kLottieSampleAddress);
    // setText leaves the cursor at the end, so a long address would show its tail. Moving the
    // cursor to 0 brings its beginning into view.
    edtLottieJsonURL->setCursorPosition(0);
}

// Reads the pages whether they are shown or not, so the caller has to know which values belong to
// the chosen object. The map boxes are not part of it: their texts come from MapTexts.
void TQxObjectOptionPages::GetValues(TQxAddParagraphResult &values) const
{
    // The paths are appended below, so a result that is used again would otherwise keep its former
    // pictures in front of the current ones. The order of the list is the order of the result.
    values.lbxNewPics.clear();
    for (int i = 0; i < lbxNewPics->count(); ++i)
        values.lbxNewPics << lbxNewPics->item(i)->text();
    values.chkPhotoHoverTxt = chkPhotoHoverTxt->isChecked();
    values.chkVCardScrollUsed = chkVCardScrollUsed->isChecked();
    values.chkFormFirstname = chkFormFirstname->isChecked();
    values.chkFormLastname = chkFormLastname->isChecked();
    values.chkFormEmail = chkFormEmail->isChecked();
    values.chkFormDate = chkFormDate->isChecked();
    values.chkFormURL = chkFormURL->isChecked();
    values.chkFormMsg = chkFormMsg->isChecked();
    values.edtObjMP3 = edtObjMP3->text();
    values.edtObjOgg = edtObjOgg->text();
    values.edtObjMP4 = edtObjMP4->text();
    values.edtObjOgv = edtObjOgv->text();
    values.edtObjWebM = edtObjWebM->text();
    values.updObjTableCols = updObjTableCols->value();
    values.updObjTableRows = updObjTableRows->value();
    values.edtTableCaption = edtTableCaption->text();
    values.chkTopicsMenu = chkTopicsMenu->isChecked();
    values.chkTopicsHidden = chkTopicsHidden->isChecked();
    values.edtChartName1 = edtChartName1->text();
    values.edtChartName2 = edtChartName2->text();
    values.clrChart1 = clrChart1->SelectedHTML();
    values.clrChart2 = clrChart2->SelectedHTML();
    values.edtObjPollTitle = edtObjPollTitle->text();
    // The memo separates its lines with a line feed and the result expects carriage return plus
    // line feed: "Yes\nNo" becomes "Yes\r\nNo". The note and the rating text are treated the same
    // way.
    values.mmoObjPollChoices = mmoObjPollChoices->toPlainText().replace(u'\n', u"\r\n"_s);
    values.edtObjEventLabel = edtObjEventLabel->text();
    // The day and the hour come from separate pickers, so the moment is put together here by the
    // same EventMoment that the change handler uses.
    values.dtpObjEventDate = EventMoment(dtpObjEventDate->dateTime(), dtpObjEventTime->dateTime());
    values.edtObjYT = edtObjYT->text();
    for (int i = 0; i < 3; ++i) {
        values.chkPercent[i] = chkPercent[i]->isChecked();
        values.edtPercentName[i] = edtPercentName[i]->text();
        // Taken from the up-down as a number within its range, not from the text of its inner
        // field.
        values.edtPercentVal[i] = updPercentVal[i]->value();
        values.chkKeyFigure[i] = chkKeyFigure[i]->isChecked();
        values.edtKeyFigureName[i] = edtKeyFigureName[i]->text();
        values.edtKeyFigureVal[i] = edtKeyFigureVal[i]->text();
        values.chkPlanPrice[i] = chkPlanPrice[i]->isChecked();
        values.edtPlanPriceName[i] = edtPlanPriceName[i]->text();
        values.edtPlanPriceVal[i] = edtPlanPriceVal[i]->text();
    }
    values.cbxKeyfigureDesign = cbxKeyfigureDesign->currentIndex();
    values.edtNoteTitle = edtNoteTitle->text();
    values.edtNoteAuthor = edtNoteAuthor->text();
    values.mmoNoteMsg = mmoNoteMsg->toPlainText().replace(u'\n', u"\r\n"_s);
    values.cbxObjTimelineSort = cbxObjTimelineSort->currentIndex();
    values.cbxObjTimelinePanels = cbxObjTimelinePanels->currentIndex();
    values.chkObjTimelineDateFirst = chkObjTimelineDateFirst->isChecked();
    values.chkObjTimeLineMilestone = chkObjTimeLineMilestone->isChecked();
    values.chkObjTimeLineBubble = chkObjTimeLineBubble->isChecked();
    values.mmoRatingText = mmoRatingText->toPlainText().replace(u'\n', u"\r\n"_s);
    values.edtRatingName = edtRatingName->text();
    // The whole entry, value included: for the top mark this is "5=5", not just the name that the
    // box draws.
    values.cbxRating = cbxRating->currentText();
    values.edtLottieJsonURL = edtLottieJsonURL->text();
}

// Not the full reverse of GetValues: it writes the picture list, the media addresses and the names
// of the bars and key figures. The other controls keep what they hold, so a new value that must
// travel back has to be added to the table below.
void TQxObjectOptionPages::SetValues(const TQxAddParagraphResult &values)
{
    QStringList shown;
    for (int i = 0; i < lbxNewPics->count(); ++i)
        shown << lbxNewPics->item(i)->text();
    // The list is rebuilt only when the paths or their order differ, because clearing it would
    // lose the current row that the move and delete buttons work on.
    if (shown != values.lbxNewPics) {
        lbxNewPics->clear();
        lbxNewPics->addItems(values.lbxNewPics);
    }
    const std::pair<QLineEdit *, const QString *> boxes[] = {
        {edtObjMP3, &values.edtObjMP3},
        {edtObjOgg, &values.edtObjOgg},
        {edtObjMP4, &values.edtObjMP4},
        {edtObjOgv, &values.edtObjOgv},
        {edtObjWebM, &values.edtObjWebM},
        {edtPercentName[0], &values.edtPercentName[0]},
        {edtPercentName[1], &values.edtPercentName[1]},
        {edtPercentName[2], &values.edtPercentName[2]},
        {edtKeyFigureName[0], &values.edtKeyFigureName[0]},
        {edtKeyFigureName[1], &values.edtKeyFigureName[1]},
        {edtKeyFigureName[2], &values.edtKeyFigureName[2]},
    };
    // setText moves the cursor to the end and drops the undo history even when the text is the
    // same. Skipping equal texts leaves a box alone while the user is working in it.
    for (const auto &[box, text] : boxes)
        if (box->text() != *text)
            box->setText(*text);
}

// The coordinates are returned as the boxes show them, already cleaned by edtMapLatitudeChange.
// The address gets the same line ends as the memo texts in GetValues.
TQxMapTexts TQxObjectOptionPages::MapTexts() const
{
    return {edtMapLatitude->text(), edtMapLongitude->text(), edtMapTitle->text(),
            mmoAddress->toPlainText().replace(u'\n', u"\r\n"_s)};
}

// Searches all levels below the pages, so it also finds fields inside group boxes and up-downs,
// such as edtTableCols. The check is needed because findChild takes a null name as "any" and would
// return some arbitrary widget. An unknown name gives nullptr.
QWidget *TQxObjectOptionPages::Control(const QString &name) const
{
    return name.isEmpty() ? nullptr : FPages->findChild<QWidget *>(name);
}

// The common step of both picture buttons. The name is stored before the repaint is requested, and
// the caller has already checked that the file exists.
void TQxObjectOptionPages::UsePicture(const QString &fileName)
{
    FPicture = fileName;
    pbxPicture->update();
}

void TQxObjectOptionPages::sbtParaBrowsePicClick()
{
    TQxSysDialogBrowsePicture dialog(FOwner, FPicture);
    dialog.SetMultiSel(false);
    if (!dialog.Execute())
        return;
    const QString chosen = dialog.SelectedPics().value(0);
    // value(0) gives an empty text when nothing was selected. A path that is not an existing file
    // is dropped too, so neither the picture nor the list changes.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    UsePicture(chosen);
    // The picture of the single page also becomes the first one of the list, so someone who then
    // switches to several pictures finds it there.
    lbxNewPics->insertItem(0, chosen);
}

void TQxObjectOptionPages::btnAddNewPagePicsClick()
{
    TQxSysDialogBrowsePicture dialog(FOwner, FPicture);
    dialog.SetMultiSel(true);
    if (!dialog.Execute())
        return;
    const QStringList chosen = dialog.SelectedPics();
    if (chosen.isEmpty())
        return;
    // The first chosen file also becomes the single picture. If that file is gone, the single
    // picture stays as it was, while the remaining files are still added below.
    if (QFileInfo(chosen.first()).isFile())
        UsePicture(chosen.first());
    // Each goes on top, the last first: the list starts with the chosen files in their order.
    for (qsizetype i = chosen.size() - 1; i >= 0; --i)
        if (QFileInfo(chosen[i]).isFile())
            lbxNewPics->insertItem(0, chosen[i]);
}

void TQxObjectOptionPages::btnNewPagePicsMoveUpClick()
{
    const int row = lbxNewPics->currentRow();
    // Below 1 covers both cases with nothing to do: -1 when no row is current and 0 for the row
    // already on top.
    if (row < 1 || row >= lbxNewPics->count())
        return;
    // takeItem hands over the item without deleting it and insertItem gives it back to the list.
    // For A, B, C with row 1, taking leaves A, C and inserting at 0 gives B, A, C.
    lbxNewPics->insertItem(row - 1, lbxNewPics->takeItem(row));
    // The current row follows the picture, so that repeated clicks keep moving the same one.
    lbxNewPics->setCurrentRow(row - 1);
}

void TQxObjectOptionPages::btnNewPagePicsMoveDownClick()
{
    const int row = lbxNewPics->currentRow();
    if (row < 0 || row >= lbxNewPics->count() - 1)
        return;
    // The target row counts after the removal: for A, B, C with row 0, taking leaves B, C and
    // inserting at 1 gives B, A, C. The check above keeps the last row in place.
    lbxNewPics->insertItem(row + 1, lbxNewPics->takeItem(row));
    lbxNewPics->setCurrentRow(row + 1);
}

void TQxObjectOptionPages::btnNewPagePicsDeleteClick()
{
    const int row = lbxNewPics->currentRow();
    if (row < 0 || row >= lbxNewPics->count())
        return;
    // takeItem releases the item from the list, so it has to be deleted here or it would leak. The
    // picture file itself is not touched.
    delete lbxNewPics->takeItem(row);
}

// Called by the delegate for each visible row. It paints the background, then the thumbnail, then
// the name; the background covers the whole row and so has to come first.
void TQxObjectOptionPages::lbxNewPicsDrawItem(QPainter *painter, int index, const QRect &rect,
                                              bool selected)
{
    const QListWidgetItem *item = lbxNewPics->item(index);
    if (!item)
        return;
    const QPalette palette = lbxNewPics->palette();
    // The normal background is used for the thumbnail even when the row is selected, so selecting
    // a row does not ask for a different image of the same picture.
    const QColor back = palette.color(QPalette::Base);
    painter->fillRect(rect, selected ? palette.highlight() : palette.base());
    const QString path = item->text();
    // The cached thumbnail, made once per picture; a file that is gone shows only its name.
    const QImage thumbnail = ProductThumbnail(path, kThumbSide, back);
    if (!thumbnail.isNull()) {
        // The thumbnail is centred in this square and not stretched. One of 64 by 48 in a row at
        // 0, 0 has its corner at 4, 12, with 8 pixels of the square free above and below.
        const QRect square(rect.left() + 4, rect.top() + 4, kThumbSide, kThumbSide);
        QRect target(QPoint(0, 0), thumbnail.size());
        target.moveCenter(square.center());
        painter->drawImage(target.topLeft(), thumbnail);
    }
    // A file name is drawn as the text it is, whatever it holds.
    const QRect textRect(rect.left() + kThumbSide + 8, rect.top(),
                         std::max(rect.width() - kThumbSide - 12, 0), rect.height());
    // Disabled is tested before selected, so a selected row in a disabled list gets the muted text
    // colour.
    painter->setPen(palette.color(!lbxNewPics->isEnabled() ? QPalette::PlaceholderText
                                  : selected               ? QPalette::HighlightedText
                                                           : QPalette::Text));
    // The name is measured and drawn in the font of the list; with two different fonts the cut
    // would not fit the room. That room starts 72 pixels in and ends 4 before the edge, so a row
    // 200 wide leaves 124 for the text.
    const QFontMetrics metrics(lbxNewPics->font());
    painter->setFont(lbxNewPics->font());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(ShownFileName(path), Qt::ElideRight, textRect.width()));
}

// Sets all the rows from their boxes instead of asking which one was clicked. Running it again
// changes nothing, so it needs no sender.
void TQxObjectOptionPages::chkPercentClick()
{
    for (int i = 0; i < 3; ++i) {
        const bool on = chkPercent[i]->isChecked();
        // The value field lives inside its up-down: the up-down first, then the field.
        for (QWidget *control : std::initializer_list<QWidget *>{
                 edtPercentName[i], lblPercent[i], updPercentVal[i], edtPercentVal[i]})
            control->setEnabled(on);
    }
}

// Works like chkPercentClick. The value is a plain edit here, so there is no inner field to switch
// separately.
void TQxObjectOptionPages::chkKeyFigureClick()
{
    for (int i = 0; i < 3; ++i) {
        const bool on = chkKeyFigure[i]->isChecked();
        for (QWidget *control : std::initializer_list<QWidget *>{
                 edtKeyFigureName[i], lblKeyFigure[i], edtKeyFigureVal[i]})
            control->setEnabled(on);
    }
}

// Switches only the group that belongs to the clicked box. The loop finds its index by comparing
// pointers, and a box that is not one of the three has no effect.
void TQxObjectOptionPages::chkPlanPriceClick(QCheckBox *Sender)
{
    for (int i = 0; i < 3; ++i)
        if (chkPlanPrice[i] == Sender)
            gbxPlanPrice[i]->setEnabled(Sender->isChecked());
}

// Replacing the text sends textChanged again and leads back here. The flag, which CleanLatLongBox
// sets during the replacement, stops that second round; one flag is enough for both boxes. The
// middle argument tells which half of a pasted pair this box keeps.
void TQxObjectOptionPages::edtMapLatitudeChange(QLineEdit *Sender)
{
    if (!FCleaningLatLong)
        CleanLatLongBox(Sender, Sender == edtMapLatitude, FCleaningLatLong);
}

void TQxObjectOptionPages::dtpObjEventDateChange()
{
    // The handler writes to the date picker, whose change would call it again, so that picker is
    // silenced until the end of the function. The time picker is only read and needs no blocker.
    const QSignalBlocker blocker(dtpObjEventDate);
    dtpObjEventDate->setDateTime(
        EventMoment(dtpObjEventDate->dateTime(), dtpObjEventTime->dateTime()));
}

// Lets the user choose a media file, writes its path into the box for its format and remembers the
// folder. `video` selects the filter, the possible boxes and the wording of the refusal. If the
// dialog is cancelled or the file no longer exists, neither the boxes nor the settings change.
void TQxObjectOptionPages::BrowseMediaFile(bool video)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // "Audio files|*.mp3;*.ogg" as the dialog writes it: "Audio files (*.mp3 *.ogg)".
    const QString filter = MediaFileFilter(video);
    const QString patterns = filter.section(u'|', 1).replace(u';', u' ');
    // An empty stored folder, as on first use, makes the dialog open in the current directory.
    QFileDialog dialog(FOwner, _("Open"), settings.ReadString(kEditLinkSection, kLastDocDir, {}));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter.section(u'|', 0, 0) + u" ("_s + patterns + u')');
    // The check for an empty selection guards constFirst below, which must not be called on an
    // empty list.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo file(dialog.selectedFiles().constFirst());
    if (!file.isFile())
        return;
    // The result is the object name of a box made in BuildPages, or a name that matches none, in
    // which case the user sees the refusal. Renaming a media box therefore has to be done in both
    // places.
    const QString boxName = MediaFileBox(file.fileName(), video);
    QLineEdit *const boxes[] = {edtObjMP3, edtObjOgg, edtObjMP4, edtObjWebM, edtObjOgv};
    QLineEdit *target = nullptr;
    for (QLineEdit *box : boxes)
        if (!boxName.isEmpty() && box->objectName() == boxName)
            target = box;
    if (target)
        target->setText(QDir::toNativeSeparators(file.absoluteFilePath()));
    else
        qxMessageDlg(MediaFileRefusal(video), mtInformation, TQxMsgDlgButtons::OK);
    // Reached after a refusal as well, so the next browse opens in the folder the user went to
    // even when the file there was of the wrong kind.
    settings.WriteString(kEditLinkSection, kLastDocDir,
                         QDir::toNativeSeparators(file.absolutePath()));
}

void TQxObjectOptionPages::sbAudioH5BrowseClick()
{
    BrowseMediaFile(false);
}

void TQxObjectOptionPages::sbVideoH5BrowseClick()
{
    BrowseMediaFile(true);
}

void TQxObjectOptionPages::htmAudioH5InfoLinkClick()
{
    ShowInfoOrQuestion(MediaFormatsMessage(false));
}

void TQxObjectOptionPages::htmVideoH5InfoLinkClick()
{
    ShowInfoOrQuestion(MediaFormatsMessage(true));
}

void TQxObjectOptionPages::imgMapLatLongHelpClick()
{
    OpenHelpLink(u"GoogleMapsHelp"_s);
}

void TQxObjectOptionPages::htmlLottieInfoLinkClick()
{
    OpenHelpLink(u"LottieHelp"_s);
}

void TQxObjectOptionPages::sbtBrowseLottieAnimationsClick()
{
    TQxDialogLottieFilesArgs args;
    args.AOwner = FOwner;
    const TQxDialogLottieFilesResult result = OpenDialogLottieFiles(args);
    // The address is replaced only by a confirmed, non-empty choice. After a cancel the box keeps
    // the sample or whatever the user typed.
    if (result.IsOK() && !result.FLottieURL.isEmpty())
        edtLottieJsonURL->setText(result.FLottieURL);
}

