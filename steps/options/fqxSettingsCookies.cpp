// The cookie consent page of the options step.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/uqxDataModule.h"
#include "editor/uqxEditorHooks.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxPageRef.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "steps/options/fqxDialogTitleAndText.h"
#include "steps/options/uqxCookieRules.h"
#include "theme/uqxTheme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// One outside service of the cookie window: its row's names, the caption its texts' dialog keys
// on, and its four settings.
struct TCookieService
{
    // Check, Default and Button become the object names of the row's check box, list and text
    // button. Caption is shown beside the check box untranslated and is also handed to the texts'
    // dialog, so a changed spelling reaches both places.
    const char *Check, *Default, *Button, *Caption;
    // The getters take the site as an argument and capture nothing, so one table serves whichever
    // site is open.
    std::function<bool(const TQxSite &)> Used, Disabled;
    std::function<void(TQxSite &, bool)> SetUsed, SetDisabled;
    std::function<QString(const TQxSite &)> Title, Text;
    std::function<void(TQxSite &, const QString &)> SetTitle, SetText;
};

// Builds a row from the names of four getters; the setters come from pasting Set in front of the
// same names. UseCustomCookieVimeo, for example, gives s.UseCustomCookieVimeo() for reading and
// s.SetUseCustomCookieVimeo(v) for writing, so a setting used here needs both members under
// matching names.
#define QX_COOKIE_SERVICE(check, def, button, caption, Used, Disable, Title, Text)                \
    TCookieService                                                                                 \
    {                                                                                              \
        check, def, button, caption, [](const TQxSite &s) -> bool { return s.Used(); },           \
            [](const TQxSite &s) -> bool { return s.Disable(); },                                  \
            [](TQxSite &s, bool v) { s.Set##Used(v); },                                            \
            [](TQxSite &s, bool v) { s.Set##Disable(v); },                                         \
            [](const TQxSite &s) -> QString { return s.Title(); },                                 \
            [](const TQxSite &s) -> QString { return s.Text(); },                                  \
            [](TQxSite &s, const QString &v) { s.Set##Title(v); },                                 \
            [](TQxSite &s, const QString &v) { s.Set##Text(v); },                                  \
    }

// The order of the rows is a contract. The position of a service here is also its position in
// FCookieServices and in the states given to CookieControlsEnabling, and BuildCookiesTab picks the
// column and the group heading from it. Inserting a service in the middle means adjusting the
// heading positions and the column split there.
const std::vector<TCookieService> &CookieServices()
{
    // Built once, on the first call. Later calls return the same vector, which lets
    // BuildCookiesTab work out a row's index from its address.
    static const std::vector<TCookieService> services = {
        QX_COOKIE_SERVICE("chkReCaptcha", "cbxReCaptchaDef", "btnReCaptcha", "ReCaptcha",
                          UseCustomCookieReCaptcha, DisableReCaptcha, CookieReCaptchaTitle,
                          CookieReCaptchaText),
        QX_COOKIE_SERVICE("chkGoogleAnalytics", "cbxGoogleAnalyticsDef", "btnGoogleAnalytics",
                          "Google Analytics", UseCustomCookieGoogleAnalytics,
                          DisableGoogleAnalytics, CookieCoogleAnalyticsTitle,
                          CookieCoogleAnalyticsText),
        QX_COOKIE_SERVICE("chkGoogleAdsense", "cbxGoogleAdsenseDef", "btnGoogleAdsense",
                          "Google Adsense", UseCustomCookieGoogleAd, DisableGoogleAd,
                          CookieGoogleAdTitle, CookieGoogleAdText),
        QX_COOKIE_SERVICE("chkFacebookPixel", "cbxFacebookPixelDef", "btnFacebookPixel",
                          "Facebook Pixel", UseCustomCookieFacebookPixel, DisableFacebookPixel,
                          CookieFacebookPixelTitle, CookieFacebookPixelText),
        QX_COOKIE_SERVICE("chkYoutube", "cbxYouTubeDef", "btnYoutube", "YouTube",
                          UseCustomCookieYouTube, DisableYouTube, CookieYouTubeTitle,
                          CookieYouTubeText),
        QX_COOKIE_SERVICE("chkVimeo", "cbxVimeoDef", "btnVimeo", "Vimeo", UseCustomCookieVimeo,
                          DisableVimeo, CookieVimeoTitle, CookieVimeoText),
        QX_COOKIE_SERVICE("chkFacebook", "cbxFacebookDef", "btnFacebook", "Facebook",
                          UseCustomCookieFacebook, DisableFacebook, CookieFacebookTitle,
                          CookieFacebookText),
        QX_COOKIE_SERVICE("chkTwitter", "cbxTwitterDef", "btnTwitter", "Twitter",
                          UseCustomCookieTwitter, DisableTwitter, CookieTwitterTitle,
                          CookieTwitterText),
        QX_COOKIE_SERVICE("chkPinterest", "cbxPinterestDef", "btnPinterest", "PInterest",
                          UseCustomCookiePInterest, DisablePInterest, CookiePInterestTitle,
                          CookiePInterestText),
    };
    return services;
}

#undef QX_COOKIE_SERVICE

// Hands the widget back with its own type, so that creating, naming and assigning it to a member
// fit in one expression.
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

// A caption and the control it names, on one row of the layout.
template <class T>
T *Labelled(QBoxLayout *row, QWidget *parent, const QString &caption, T *control)
{
    // The label goes in first, so it stands to the left of its control in a left-to-right layout.
    // The label gets its parent here; the control is expected to have been created with its own.
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(control);
    return control;
}

// The captions of the button-style lists, for the translation catalogues.
[[maybe_unused]] const char *const kButtonStyleCaptions[] = {
    N_("Standard Button"), N_("Primary Button"), N_("Info Button"),    N_("Success Button"),
    N_("Warning Button"),  N_("Danger Button"),  N_("Inverse Button"), N_("Disabled Button"),
};

// Draws each button style as its picture on white, the last one with the word that says it is
// disabled; the pictures follow the theme's flat or raised Bootstrap buttons.
class TButtonStyleDelegate : public QStyledItemDelegate
{
public:
    // The pictures are not loaded here: until SetFlat runs, paint falls back to the item's text
    // and Picture returns a null pixmap.
    explicit TButtonStyleDelegate(QObject *parent)
        : QStyledItemDelegate(parent)
    {}
    // Loads the pictures for the theme's button look. It has to run before the lists take their
    // icons from Picture, as LoadCookieLook does.
    void SetFlat(bool flat)
    {
        // FFlat starts as false, so comparing the flag alone would skip the first load for a theme
        // with raised buttons; the empty list is what forces it. The check also makes repeated
        // calls cheap, since several lists share one delegate.
        if (flat == FFlat && !FPictures.isEmpty())
            return;
        FFlat = flat;
        FPictures.clear();
        // File numbers start at 1 while rows start at 0: row 0 loads btn-1f.png when flat and
        // btn-1.png otherwise. A file that cannot be read still adds a null pixmap, which keeps
        // the later pictures at their own rows.
        for (int i = 0; i < ButtonStyleEntries().size(); ++i)
            FPictures << QPixmap(QxMainServices().DataDir() + u"ui/layout/btn-"_s +
                                 QString::number(i + 1) + (flat ? u"f.png"_s : u".png"_s));
    }
    // Paints the whole cell without calling the base class, so the background, the content and the
    // mark of the selected row all have to be drawn here.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The view uses the same painter for the other cells; saving and restoring keeps the pens
        // set below from leaking into them.
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        const int row = index.row();
        // A row without a usable picture goes to the text branch, so a missing image file leaves
        // the style readable and selectable.
        if (row >= 0 && row < FPictures.size() && !FPictures[row].isNull()) {
            const QPixmap &picture = FPictures[row];
            // Centres the picture in the cell: with a cell 140 wide and a picture 100 wide, the
            // left offset is (140 - 100) / 2 = 20.
            const QPoint at(option.rect.left() + (option.rect.width() - picture.width()) / 2,
                            option.rect.top() + (option.rect.height() - picture.height()) / 2);
            painter->drawPixmap(at, picture);
            // The disabled style is recognised by being last in the list, not by its name. A style
            // appended after it would receive the word instead.
            if (row == FPictures.size() - 1) {
                painter->setPen(Qt::black);
                painter->drawText(QRect(at, picture.size()), Qt::AlignCenter, _("Disabled"));
            }
        } else {
            painter->setPen(Qt::black);
            painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
        }
        // The white fill has covered the usual highlight, so the selected row gets an outline in
        // the highlight colour. A one-pixel pen draws the right and bottom edges just past the
        // rectangle's size, hence the -1 that keeps the frame inside the cell.
        if (option.state & QStyle::State_Selected) {
            painter->setPen(option.palette.color(QPalette::Highlight));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
    // Gives a null pixmap for a row out of range, so callers can pass on the result without
    // checking the index first.
    QPixmap Picture(int row) const
    {
        return row >= 0 && row < FPictures.size() ? FPictures[row] : QPixmap();
    }
    // Raises the base size to at least 108 by 30 to leave room for the pictures. A text that needs
    // 80 by 20 gets 108 by 30, and one that needs 150 by 20 gets 150 by 30.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {qMax(size.width(), 108), qMax(size.height(), 30)};
    }

private:
    // The look the loaded pictures belong to; it says nothing until FPictures has been filled.
    bool FFlat = false;
    // One picture for each button style, in the order of ButtonStyleEntries, so the list position
    // is the row. Empty means not loaded yet.
    QList<QPixmap> FPictures;
};

// The form of a chosen colour that a colour box stores.
enum class TColorForm { HTML, HSL };

// One colour box of the cookie page and its setting. DefaultEntry is what its default entry
// stores; Always marks the boxes written by the loading pass too.
struct TCookieColor
{
    // A pointer to a member rather than to a widget: the table is static and shared, while the box
    // belongs to one settings page and exists only after that page is built. Users resolve it with
    // this->*row.Box.
    TNKColorBox *TQxMainFrameSettings::*Box;
    QString (TQxSite::*Get)() const;
    void (TQxSite::*Set)(const QString &);
    // Chooses between SelectedHTML and SelectedHSL when a colour is stored. The HSL rows are the
    // boxes that show an alpha channel.
    TColorForm Form;
    // Must end with a terminating zero, as a u"" literal does, because it is read without a
    // length.
    const char16_t *DefaultEntry;
    // When true, the change handler writes the colour even while FUpdating is set; when false,
    // changes made during loading are ignored.
    bool Always;
};

// This table drives both directions: BuildCookieWindowPage connects the storing handler for its
// rows and LoadCookieLook shows their stored values. The two HSL rows, the side button's
// background and the banner's background, must stay in step with the boxes given SetShowAlpha in
// BuildCookieLookControls. The three banner rows are the ones marked Always.
const std::vector<TCookieColor> &CookieColors()
{
    using F = TQxMainFrameSettings;
    using S = TQxSite;
    static const std::vector<TCookieColor> colors = {
        {&F::clrCookieSidebarTxtColor, &S::CookieSidebarTxtColor, &S::SetCookieSidebarTxtColor,
         TColorForm::HTML, u"#ffffff", false},
        {&F::clrCookieSidebarBkgColor, &S::CookieSidebarBkgColor, &S::SetCookieSidebarBkgColor,
         TColorForm::HSL, u"hsla(0,0%,0%,0.8)", false},
        {&F::clrCookieBannerLinkColor, &S::CookieBannerLinkColor, &S::SetCookieBannerLinkColor,
         TColorForm::HTML, u"#ffffff", true},
        {&F::clrCookieBannerBkgColor, &S::CookieBannerBkgColor, &S::SetCookieBannerBkgColor,
         TColorForm::HSL, u"hsla(0,0%,0%,0.8)", true},
        {&F::clrCookieBannerTxtColor, &S::CookieBannerTxtColor, &S::SetCookieBannerTxtColor,
         TColorForm::HTML, u"#ffffff", true},
        {&F::clrCookieBoxTitleColor, &S::CookieBoxTitleColor, &S::SetCookieBoxTitleColor,
         TColorForm::HTML, u"#000001", false},
        {&F::clrCookieBoxTitleBkgColor, &S::CookieBoxTitleBkgColor, &S::SetCookieBoxTitleBkgColor,
         TColorForm::HTML, u"#000001", false},
        {&F::clrCookieBoxSwitchOffColor, &S::CookieBoxSwitchOffColor,
         &S::SetCookieBoxSwitchOffColor, TColorForm::HTML, u"#000001", false},
        {&F::clrCookieBoxSwitchOnColor, &S::CookieBoxSwitchOnColor, &S::SetCookieBoxSwitchOnColor,
         TColorForm::HTML, u"#000001", false},
    };
    return colors;
}

// What a colour box stores: the row's value for its default entry, else the chosen colour in
// the row's form. A box that holds no valid colour (a stored colour it cannot show) stores
// nothing, so the loading pass never turns a stored value into "transparent".
std::optional<QString> ColorToStore(const TNKColorBox &box, const TCookieColor &row)
{
    // No value is returned for clNone and clDefault, and the caller then leaves the setting alone.
    // This is different from returning an empty text, which would overwrite it.
    const TColor color = box.Selected();
    if (color == clNone || color == clDefault)
        return std::nullopt;
    // Tested before the form is applied, because the automatic entry is a marker and not a colour
    // to be formatted. For the banner's background it gives "hsla(0,0%,0%,0.8)" exactly as written
    // in the table.
    if (color == clAutomatic)
        return QString::fromUtf16(row.DefaultEntry);
    return row.Form == TColorForm::HSL ? box.SelectedHSL() : box.SelectedHTML();
}

// Shows a stored colour: the boxes with alpha read "rgba()"/"hsla()" texts, every box reads hex
// texts; anything else shows as no colour.
void ShowColor(TNKColorBox &box, const QString &stored)
{
    // Two readers are tried in turn on a box with alpha: first the CSS forms, then plain hex. A
    // box without alpha skips the first, so a text that only ParseCSSColor understands shows there
    // as no colour.
    TAlphaColor alpha = 0;
    if (box.ShowAlpha() && ParseCSSColor(stored, alpha)) {
        box.SetSelectedA(alpha);
        return;
    }
    // A hex text has no alpha, so a box with alpha gets it as fully opaque. TColor keeps red in
    // its low byte and the alpha colour keeps it in bits 16 to 23, so the outer bytes are swapped:
    // 0x302010 becomes 0xFF102030.
    const TColor color = HTMLToColor(stored);
    // clNone must take the other branch: pushed through the byte swap, the marker would turn into
    // an ordinary opaque colour.
    if (box.ShowAlpha() && color != clNone)
        box.SetSelectedA(0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) |
                         ((color >> 16) & 0xFFu));
    else
        box.SetSelected(color);
}

// One per-language text of the banner or the cookie window and its setting.
struct TCookieText
{
    // Null until the edit box has been built, so the table may be walked only after the builders
    // have run.
    QLineEdit *TQxMainFrameSettings::*Edit;
    QString (TQxSite::*Get)() const;
    void (TQxSite::*Set)(const QString &);
};

// Used for connecting in BuildCookieWindowPage and for showing in LoadCookieLook, so a text added
// here is both loaded and stored. Its boxes are created by three different builders: the customize
// label in BuildCookiesTab, the consent label in BuildCookieLookControls and the rest in
// BuildCookieWindowPage.
const std::vector<TCookieText> &CookieTexts()
{
    using F = TQxMainFrameSettings;
    using S = TQxSite;
    static const std::vector<TCookieText> texts = {
        {&F::edtCustomCookieBtnLbl, &S::CustomCookieBtnLbl, &S::SetCustomCookieBtnLbl},
        {&F::edtCookieConsentBtnLbl, &S::AcceptCookieBtnLbl, &S::SetAcceptCookieBtnLbl},
        {&F::edtCookieBoxTitle, &S::CookieBoxTitle, &S::SetCookieBoxTitle},
        {&F::edtCookieBoxMaxHeight, &S::CookieBoxMaxHeight, &S::SetCookieBoxMaxHeight},
        {&F::edtCookieBoxMaxWidth, &S::CookieBoxMaxWidth, &S::SetCookieBoxMaxWidth},
        {&F::edtCookieBoxSelectAll, &S::CookieBoxSelectAllBtn, &S::SetCookieBoxSelectAllBtn},
        {&F::edtCookieBoxUnselectAll, &S::CookieBoxUnselectAllBtn, &S::SetCookieBoxUnselectAllBtn},
        {&F::edtCookieBoxAccept, &S::CookieBoxAcceptBtn, &S::SetCookieBoxAcceptBtn},
    };
    return texts;
}

// One button-style list of the cookie window and its setting.
struct TCookieButtonStyle
{
    // The list keeps a whole style entry as item data; what is stored through Set is the style
    // that ButtonStyleOfEntry takes from that entry.
    QComboBox *TQxMainFrameSettings::*Combo;
    QString (TQxSite::*Get)() const;
    void (TQxSite::*Set)(const QString &);
};

// These three lists share one TButtonStyleDelegate and one set of entries, so a list index means
// the same style in each of them.
const std::vector<TCookieButtonStyle> &CookieButtonStyles()
{
    using F = TQxMainFrameSettings;
    using S = TQxSite;
    static const std::vector<TCookieButtonStyle> styles = {
        {&F::cbxSelectAllStyle, &S::CookieBoxSelectAllStyle, &S::SetCookieBoxSelectAllStyle},
        {&F::cbxUnselectAllStyle, &S::CookieBoxUnselectAllStyle, &S::SetCookieBoxUnselectAllStyle},
        {&F::cbxAcceptStyle, &S::CookieBoxAcceptStyle, &S::SetCookieBoxAcceptStyle},
    };
    return styles;
}

// The legal-texts service and the maker's page about it, unless the settings file names others.
QString ClausivaAddress()
{
    // The last argument is the fallback that is used when the settings file has no such key in its
    // General section.
    return ProgramServices().Settings().ReadString(u"General"_s, u"Clausiva"_s,
                                                   MakerHomeAddress() + u"/clausiva/"_s);
}

QString ClausivaBlogAddress()
{
    return ProgramServices().Settings().ReadString(u"General"_s, u"Clausiva_blog"_s,
                                                   MakerHomeAddress() + u"/en/blog/clausiva/"_s);
}

// The settings file is plain text anyone may edit: only web addresses are opened from it.
void OpenSettingsAddress(const QString &address)
{
    // The address is checked before it reaches the system's opener. A refused one shows nothing to
    // the user and leaves a line in the debug log, cut to 200 characters so that a very long value
    // cannot fill it.
    if (IsOpenableWebAddress(address))
        ShellOpenURL(address.trimmed());
    else
        DebugLog(u"Refused to open the address of the settings file: "_s + address.left(200));
}

} // namespace

// Creates the widgets first and connects their handlers afterwards, so no handler meets a control
// that does not exist yet. It is meant to run once and before LoadCookies: a second run would
// append the service rows again, and their indexes would then run past the end of
// CookieServices().
void TQxMainFrameSettings::BuildCookiesTab()
{
    // The entry must already have its scroll area, holding a body widget with a vertical box
    // layout: the results of both casts are used directly.
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylCookiesPrivacy"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    chkUseCookieConsent = Named(new QCheckBox(_("Prompt visitor for cookie consent"), body),
                                "chkUseCookieConsent");
    layout->addWidget(chkUseCookieConsent);
    chkEnableCustomCookies =
        Named(new QCheckBox(_("Activate customized cookies"), body), "chkEnableCustomCookies");
    layout->addWidget(chkEnableCustomCookies);

    // The order in which tabs are added matters. UpdateCookieControls treats tab 0, Authorization,
    // on its own and switches the tabs from 1 upwards together, so a new page belongs after the
    // first one.
    PageControl1 = Named(new QTabWidget(body), "PageControl1");
    layout->addWidget(PageControl1, 1);

    // Authorization.
    auto *auth = new QWidget(PageControl1);
    auto *authLayout = new QVBoxLayout(auth);
    pnlCookieBanner = Named(new QFrame(auth), "pnlCookieBanner");
    auto *bannerLayout = new QVBoxLayout(pnlCookieBanner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    // The two radio buttons have auth as parent, not the banner panel. That makes them exclusive
    // with each other and keeps them usable when the panel holding the banner's details is
    // disabled.
    rbtCookieBanner = Named(
        new QRadioButton(_("Display the cookie banner consent but let the user visit your site"),
                         auth),
        "rbtCookieBanner");
    rbtCookieOverlay = Named(
        new QRadioButton(
            _("Force the user to accept or refuse cookies before to visit your site"), auth),
        "rbtCookieOverlay");
    authLayout->addWidget(rbtCookieBanner);
    authLayout->addWidget(rbtCookieOverlay);
    chkCookieBannerTopPosition = Named(new QCheckBox(_("Top of page"), pnlCookieBanner),
                                       "chkCookieBannerTopPosition");
    chkCookieBannerMoreLink =
        Named(new QCheckBox(_("Add a link to the privacy policy of your site"), pnlCookieBanner),
              "chkCookieBannerMoreLink");
    bannerLayout->addWidget(chkCookieBannerTopPosition);
    // A row layout has no parent while it is being filled, which is why its widgets are given
    // theirs explicitly; addLayout then hands the row to the panel's layout.
    auto *moreRow = new QHBoxLayout;
    moreRow->addWidget(chkCookieBannerMoreLink);
    clrCookieBannerLinkColor = Named(new TNKColorBox(pnlCookieBanner), "clrCookieBannerLinkColor");
    moreRow->addWidget(clrCookieBannerLinkColor);
    moreRow->addStretch();
    bannerLayout->addLayout(moreRow);
    authLayout->addWidget(pnlCookieBanner);

    pnlCustomCookieBtn = Named(new QFrame(auth), "pnlCustomCookieBtn");
    auto *customLayout = new QVBoxLayout(pnlCustomCookieBtn);
    customLayout->setContentsMargins(0, 0, 0, 0);
    auto *customRow = new QHBoxLayout;
    edtCustomCookieBtnLbl =
        Labelled(customRow, pnlCustomCookieBtn, _("Customize button label"),
                 Named(new QLineEdit(pnlCustomCookieBtn), "edtCustomCookieBtnLbl"));
    customRow->addStretch();
    customLayout->addLayout(customRow);
    chkUseCookieSideBar = Named(
        new QCheckBox(_("Allow visitors to change their choices at any time using a fold-out "
                        "side button"),
                      pnlCustomCookieBtn),
        "chkUseCookieSideBar");
    customLayout->addWidget(chkUseCookieSideBar);
    auto *sideBar = Named(new QGroupBox(_("Button"), pnlCustomCookieBtn), "gbxCookieSideBar");
    gbxCookieSideBar = sideBar;
    // Two rows: the place, then the size and colours.
    auto *sideRows = new QVBoxLayout(sideBar);
    auto *sideLayout = new QHBoxLayout;
    auto *sideLook = new QHBoxLayout;
    sideRows->addLayout(sideLayout);
    sideRows->addLayout(sideLook);
    // Left must stay at index 0 and Right at index 1: the setting is a yes or no for the right
    // side, stored as index > 0. The handler is connected in BuildCookieLookControls.
    cbxCookieSideBarPosX = Labelled(sideLayout, sideBar, _("Position"),
                                    Named(new QComboBox(sideBar), "cbxCookieSideBarPosX"));
    cbxCookieSideBarPosX->addItems({_("Left"), _("Right")});
    // The order of the entries is tied to SidebarPosText and SidebarPosIndex, which turn the index
    // into the stored text and back.
    cbxCookieSideBarPosY = Named(new QComboBox(sideBar), "cbxCookieSideBarPosY");
    cbxCookieSideBarPosY->addItems({_("Top"), _("Centered"), _("Bottom")});
    sideLayout->addWidget(cbxCookieSideBarPosY);
    sideLayout->addStretch();
    edtCookieSideBarPadding = Labelled(sideLook, sideBar, _("Spacing"),
                                       Named(new QLineEdit(sideBar), "edtCookieSideBarPadding"));
    edtCookieSideBarWidth = Labelled(sideLook, sideBar, _("Width"),
                                     Named(new QLineEdit(sideBar), "edtCookieSideBarWidth"));
    for (QLineEdit *edit : {edtCookieSideBarPadding, edtCookieSideBarWidth})
        edit->setMaximumWidth(60);
    clrCookieSidebarTxtColor = Labelled(
        sideLook, sideBar, _("Text"), Named(new TNKColorBox(sideBar), "clrCookieSidebarTxtColor"));
    clrCookieSidebarBkgColor =
        Labelled(sideLook, sideBar, _("Background"),
                 Named(new TNKColorBox(sideBar), "clrCookieSidebarBkgColor"));
    sideLook->addStretch();
    customLayout->addWidget(sideBar);
    authLayout->addWidget(pnlCustomCookieBtn);

    auto *skipRow = new QHBoxLayout;
    chkDisplaySkipCookies = Named(
        new QCheckBox(_("Allow visitors to have a \"Continue without accepting\" link"), auth),
        "chkDisplaySkipCookies");
    // The setting holds the index plus one, leaving 0 for no link: choosing "everywhere", index 2,
    // stores 3. New places can therefore only be added at the end without changing the meaning of
    // stored values.
    cbxDisplaySkipCookies = Named(new QComboBox(auth), "cbxDisplaySkipCookies");
    cbxDisplaySkipCookies->addItems({_("in the cookie consent banner"),
                                     _("in the cookie configuration window"), _("everywhere")});
    skipRow->addWidget(chkDisplaySkipCookies);
    skipRow->addWidget(cbxDisplaySkipCookies);
    skipRow->addStretch();
    authLayout->addLayout(skipRow);
    authLayout->addStretch();
    PageControl1->addTab(auth, _("Authorization"));
    // Called once the Authorization page is complete, because besides adding to the banner's panel
    // it connects the side button's position, spacing and width and sets up its colour boxes.
    BuildCookieLookControls(pnlCookieBanner);

    // Cookies: the outside services.
    auto *cookies = new QWidget(PageControl1);
    auto *columns = new QHBoxLayout(cookies);
    auto *left = new QVBoxLayout, *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(16);
    columns->addLayout(right, 1);
    // The services by kind: functionality, analytic and marketing on the left, the social
    // networks on the right.
    const std::pair<int, const char *> headings[] = {{0, N_("Functionality cookies")},
                                                     {1, N_("Analytic cookies")},
                                                     {2, N_("Marketing cookies")},
                                                     {4, N_("Social network cookies")}};
    // Builds one row per service and puts the group headings between them, following the order of
    // the table.
    for (const TCookieService &service : CookieServices()) {
        // The distance from the start of the vector is the index. This works because the loop and
        // data() refer to the same static vector, and because the loop variable is a reference and
        // not a copy.
        const int index = int(&service - CookieServices().data());
        // Services 0 to 3 go to the left column and the ones from 4, starting with YouTube, to the
        // right.
        QVBoxLayout *grid = index < 4 ? left : right;
        // A heading is added just before the first service of its group. Index 3, Facebook Pixel,
        // matches no entry and so falls under the marketing heading added at index 2.
        for (const auto &[first, heading] : headings)
            if (first == index) {
                // N_ merely marks the heading for the catalogues, so the translation is looked up
                // here, when the label is made.
                auto *label = new QLabel(_(heading), cookies);
                QFont bold = label->font();
                bold.setBold(true);
                label->setFont(bold);
                grid->addWidget(label);
            }
        auto *row = new QHBoxLayout;
        TCookieServiceRow r;
        r.Check = Named(new QCheckBox(QString::fromLatin1(service.Caption), cookies),
                        service.Check);
        r.Default = Named(new QComboBox(cookies), service.Default);
        // Index 0 means disabled. The change handler stores index == 0 and LoadCookies shows a
        // disabled service as 0, so swapping the entries would reverse the setting.
        r.Default->addItems({_("Disabled by default"), _("Allowed by default")});
        r.Texts = Named(new QPushButton(u"..."_s, cookies), service.Button);
        r.Texts->setFixedWidth(32);
        row->addWidget(r.Check, 1);
        row->addWidget(r.Default);
        row->addWidget(r.Texts);
        grid->addLayout(row);
        // Appended in table order, so that FCookieServices[i] and CookieServices()[i] describe the
        // same service. The struct holds widget pointers, and the widgets themselves belong to the
        // page.
        FCookieServices.append(r);
    }
    left->addStretch();
    right->addStretch();
    PageControl1->addTab(cookies, _("Cookies"));
    // Has to come after BuildCookieLookControls: it connects the handlers of whole tables, and
    // those include the banner's consent label and colour boxes made there.
    BuildCookieWindowPage();
    BuildCookieFontsPage();

    // Necessary cookies.
    auto *necessary = new QWidget(PageControl1);
    auto *necessaryPage = new QVBoxLayout(necessary);
    auto *necessaryLayout = new QHBoxLayout;
    necessaryPage->addLayout(necessaryLayout);
    necessaryPage->addStretch();
    necessaryLayout->addWidget(
        new QLabel(_("Duration before expiration of the cookies"), necessary));
    edtCookieExpires = Named(new QLineEdit(necessary), "edtCookieExpires");
    // Three digits are enough for the largest number of days the arrows produce, 365.
    edtCookieExpires->setMaxLength(3);
    edtCookieExpires->setFixedWidth(72);
    necessaryLayout->addWidget(edtCookieExpires);
    // The arrows step the days from 1 to 365 through the box, whose change stores them.
    updCookieExpires = Named(new QWidget(edtCookieExpires), "updCookieExpires");
    auto *arrows = new QVBoxLayout(updCookieExpires);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // Inside the box's right edge, whatever height the box takes.
    auto *inside = new QHBoxLayout(edtCookieExpires);
    inside->setContentsMargins(0, 2, 2, 2);
    inside->addStretch();
    inside->addWidget(updCookieExpires);
    // Keeps the typed text from running under the arrows: they are 14 pixels wide and stand 2
    // pixels from the right edge, 16 together.
    edtCookieExpires->setTextMargins(0, 0, 16, 0);
    // The step of 1 is handled first, so the up arrow lands on top in the vertical layout.
    for (const int step : {1, -1}) {
        auto *arrow = new QToolButton(updCookieExpires);
        arrow->setObjectName(step > 0 ? u"updCookieExpiresUp"_s : u"updCookieExpiresDown"_s);
        arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Holding an arrow down repeats its click, and so its step.
        arrow->setAutoRepeat(true);
        arrow->setFixedWidth(14);
        // With the vertical policy ignored, the two arrows share the height the edit box has
        // instead of forcing it to grow.
        arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        arrows->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this, step] {
            // When the text cannot be read as a number of days, the step starts just outside the
            // range: up gives 0 + 1 = 1 and down gives 366 - 1 = 365.
            const int days =
                CookieExpiresDays(edtCookieExpires->text()).value_or(step > 0 ? 0 : 366);
            // The bound makes the arrows stop at the ends: 365 stepped up gives 366 and is brought
            // back to 365, while 1 stepped down gives 0 and is brought back to 1. Setting the text
            // fires textChanged, whose handler does the storing.
            edtCookieExpires->setText(QString::number(qBound(1, days + step, 365)));
        });
    }
    necessaryLayout->addWidget(new QLabel(_("Days").toLower(), necessary));
    necessaryLayout->addStretch();
    PageControl1->addTab(necessary, _("Necessary cookies"));
    // Goes below the tabs and outside PageControl1, so the privacy topic and the links stay usable
    // when UpdateCookieControls disables the pages.
    BuildCookiePrivacyLine(body, layout);

    // The check boxes and radio buttons are connected through clicked, which Qt does not emit for
    // setChecked. Showing stored values in LoadCookies therefore does not run these handlers. The
    // lists and edit boxes use change signals, which do fire when the code sets a value.
    connect(chkUseCookieConsent, &QCheckBox::clicked, this, [this] {
        UpdateCookieControls();
        EditSite([this](TQxSite &s) { s.SetShowCookieConsent(chkUseCookieConsent->isChecked()); });
    });
    connect(chkEnableCustomCookies, &QCheckBox::clicked, this,
            [this] { chkEnableCustomCookiesClick(); });
    // Both buttons share one handler that reads the overlay button's state, so the stored value is
    // right whichever of the two was clicked.
    for (QRadioButton *radio : {rbtCookieBanner, rbtCookieOverlay})
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateCookieControls();
            EditSite([this](TQxSite &s) { s.SetForceCookieConsent(rbtCookieOverlay->isChecked()); });
        });
    connect(chkUseCookieSideBar, &QCheckBox::clicked, this, [this] {
        UpdateCookieControls();
        EditSite([this](TQxSite &s) { s.SetUseCookieSideBar(chkUseCookieSideBar->isChecked()); });
    });
    connect(chkCookieBannerMoreLink, &QCheckBox::clicked, this, [this] {
        UpdateCookieControls();
        EditSite([this](TQxSite &s) {
            s.SetUseCookieConsentMoreBtn(chkCookieBannerMoreLink->isChecked());
        });
    });
    connect(chkCookieBannerTopPosition, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &s) {
            // The position is kept as one of two words, and LoadCookies ticks the box for "top"
            // alone; another stored text shows as the bottom.
            s.SetCookieConsentPosition(chkCookieBannerTopPosition->isChecked() ? u"top"_s
                                                                               : u"bottom"_s);
        });
    });
    connect(cbxCookieSideBarPosY, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means that nothing is selected and has no place to store.
        if (index >= 0)
            EditSite([index](TQxSite &s) { s.SetCookieSidebarPos(SidebarPosText(index)); });
    });
    connect(chkDisplaySkipCookies, &QCheckBox::clicked, this,
            [this] { chkDisplaySkipCookiesClick(); });
    connect(cbxDisplaySkipCookies, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The guard matters here because chkDisplaySkipCookiesClick and LoadCookies clear this
        // list to -1 when the link is off; without it, -1 + 1 would be stored as 0 from this
        // handler as well.
        if (index >= 0)
            EditSite([index](TQxSite &s) { s.SetDisplaySkipCookies(index + 1); });
    });
    // Written even while loading: a value the loading pass puts back is the stored one.
    connect(edtCookieExpires, &QLineEdit::textChanged, this, [](const QString &text) {
        // Goes straight to the open site instead of through EditSite. A text that does not give a
        // valid number of days, such as an empty box while the user retypes, leaves the stored
        // duration as it was.
        if (TQxSite *site = QxMainServices().FCurrentSite)
            if (const std::optional<int> days = CookieExpiresDays(text))
                site->SetCookieExpires(QString::number(*days));
    });
    // The handlers capture the index and look the row up when they run; the reference r lives only
    // for one turn of the loop.
    for (int i = 0; i < FCookieServices.size(); ++i) {
        const TCookieServiceRow &r = FCookieServices[i];
        connect(r.Check, &QCheckBox::clicked, this, [this, i] {
            UpdateCookieControls();
            EditSite([this, i](TQxSite &s) {
                CookieServices()[size_t(i)].SetUsed(s, FCookieServices[i].Check->isChecked());
            });
        });
        connect(r.Default, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            UpdateCookieControls();
            EditSite([i, index](TQxSite &s) { CookieServices()[size_t(i)].SetDisabled(s, index == 0); });
        });
        // One handler serves all the services despite its name; the index tells it whose texts to
        // edit.
        connect(r.Texts, &QPushButton::clicked, this, [this, i] { btnReCaptchaClick(i); });
    }
}

// Shows the site's stored values on the controls that BuildCookiesTab made. The call to
// UpdateCookieControls comes last because it works from the state of the check boxes, which must
// already show this site.
void TQxMainFrameSettings::LoadCookies(TQxSite &site)
{
    chkUseCookieConsent->setChecked(site.ShowCookieConsent());
    chkEnableCustomCookies->setChecked(site.UseCustomCookieConsent());
    (site.ForceCookieConsent() ? rbtCookieOverlay : rbtCookieBanner)->setChecked(true);
    chkUseCookieSideBar->setChecked(site.UseCookieSideBar());
    // The stored text as it is: the row reads unknown places as the middle, the page shows them
    // at the bottom.
    cbxCookieSideBarPosY->setCurrentIndex(
        SidebarPosIndex(QxSettings::Get(site, TQxSite::kRowCookieSidebarPos)));
    chkCookieBannerMoreLink->setChecked(site.UseCookieConsentMoreBtn());
    // With a header effect the box is left unticked whatever position is stored, and
    // UpdateCookieControls may then turn it grey. Nothing is written back, so the stored position
    // returns once the effect is removed and the page is loaded again.
    const bool noHeaderEffect = site.FixedHeaderEffect().isEmpty();
    chkCookieBannerTopPosition->setChecked(noHeaderEffect &&
                                           site.CookieConsentPosition() == u"top");
    // One number carries both controls: 0 unticks the box and clears the list, while 2 ticks the
    // box and selects index 1, the configuration window.
    const int skip = site.DisplaySkipCookies();
    chkDisplaySkipCookies->setChecked(skip > 0);
    cbxDisplaySkipCookies->setCurrentIndex(skip > 0 ? skip - 1 : -1);
    edtCookieExpires->setText(site.CookieExpires());
    for (int i = 0; i < FCookieServices.size(); ++i) {
        const TCookieService &service = CookieServices()[size_t(i)];
        FCookieServices[i].Check->setChecked(service.Used(site));
        // The setting says disabled while the list starts with the disabled entry, hence 0 for
        // true.
        FCookieServices[i].Default->setCurrentIndex(service.Disabled(site) ? 0 : 1);
        // The tool tip lets the user read a service's text without opening its dialog;
        // btnReCaptchaClick refreshes it after an edit.
        FCookieServices[i].Texts->setToolTip(service.Text(site));
    }
    LoadCookieLook(site);
    LoadCookiePrivacyTopics(site);
    UpdateCookieControls();
}

// Gathers the state of the page and the site, lets CookieControlsEnabling decide, and applies the
// answer. The rules live in that function; this one merely carries values in and out. It writes
// nothing to the site, so handlers can call it freely after a change.
void TQxMainFrameSettings::UpdateCookieControls()
{
    TCookieControlStates s;
    // Without an open site the two values that come from it keep the defaults of
    // TCookieControlStates.
    if (const TQxSite *site = QxMainServices().FCurrentSite) {
        s.ComplyToGDPR = site->ComplyToGDPR();
        s.HeaderEffectEmpty = site->FixedHeaderEffect().isEmpty();
    }
    s.Consent = chkUseCookieConsent->isChecked();
    s.Custom = chkEnableCustomCookies->isChecked();
    s.Banner = rbtCookieBanner->isChecked();
    s.MoreLink = chkCookieBannerMoreLink->isChecked();
    s.SideBar = chkUseCookieSideBar->isChecked();
    s.SkipCookies = chkDisplaySkipCookies->isChecked();
    // Bounded by both counts: the states hold kCookieServiceCount places, and the rows exist only
    // once the tab has been built.
    for (int i = 0; i < FCookieServices.size() && i < kCookieServiceCount; ++i)
        s.Services[size_t(i)] = FCookieServices[i].Check->isChecked();
    const TCookieControlEnabling e = CookieControlsEnabling(s);

    // An optional without a value means the rules have no opinion in this state, and the control
    // keeps the enabling it had. That is not the same as false, which disables it.
    auto apply = [](QWidget *w, const std::optional<bool> &state) {
        if (w && state)
            w->setEnabled(*state);
    };
    chkUseCookieConsent->setEnabled(e.Consent);
    apply(pnlCustomCookieBtn, e.CustomBtnPanel);
    apply(pnlCookieBanner, e.BannerPanel);
    // In Qt, disabling the tab widget disables everything in it. The settings applied to single
    // controls below are still remembered and show once the tab widget is enabled again.
    PageControl1->setEnabled(e.Pages);
    apply(chkEnableCustomCookies, e.Custom);
    if (e.FirstPage)
        PageControl1->setTabEnabled(0, *e.FirstPage);
    // Starts at 1 because the first page has its own answer; the count is read from the widget, so
    // pages added later follow along.
    if (e.OtherPages)
        for (int i = 1; i < PageControl1->count(); ++i)
            PageControl1->setTabEnabled(i, *e.OtherPages);
    apply(rbtCookieOverlay, e.Overlay);
    if (e.TopPosition) {
        // The third state is allowed only while the box is disabled, so a user who can click it
        // gets plain on and off.
        chkCookieBannerTopPosition->setEnabled(*e.TopPosition);
        // A header effect keeps the banner at the bottom: the box shows grey, the stored place
        // stays.
        chkCookieBannerTopPosition->setTristate(!*e.TopPosition);
        if (!*e.TopPosition) {
            // Stops the box from announcing the grey state, which is a matter of display and not a
            // choice of the user.
            QSignalBlocker blocker(chkCookieBannerTopPosition);
            chkCookieBannerTopPosition->setCheckState(Qt::PartiallyChecked);
        }
    }
    // The link colour is usable with its link only; its panel decides above that.
    clrCookieBannerLinkColor->setEnabled(e.LinkColor.value_or(s.MoreLink));
    apply(gbxCookieSideBar, e.SideBarGroup);
    apply(cbxDisplaySkipCookies, e.SkipPlaces);
    // A service's list and text button are enabled together; its check box is left alone, so the
    // user can still switch the service on.
    for (int i = 0; i < FCookieServices.size() && i < kCookieServiceCount; ++i) {
        apply(FCookieServices[i].Default, e.ServiceRows[size_t(i)]);
        apply(FCookieServices[i].Texts, e.ServiceRows[size_t(i)]);
    }
}

// Forcing the choice with an overlay depends on customized cookies. When these are switched off
// while the overlay is selected, the page falls back to the banner and stores that first, then
// stores the switch itself.
void TQxMainFrameSettings::chkEnableCustomCookiesClick()
{
    UpdateCookieControls();
    if (!chkEnableCustomCookies->isChecked() && rbtCookieOverlay->isChecked()) {
        {
            // FUpdating marks the change as the page's own. The inner block ends before EditSite
            // is called, so the flag is back at its former value when the fallback is stored.
            QScopedValueRollback updating(FUpdating, true);
            rbtCookieBanner->setChecked(true);
        }
        EditSite([](TQxSite &s) { s.SetForceCookieConsent(false); });
        // Run a second time because the first run still saw the overlay selected.
        UpdateCookieControls();
    }
    EditSite([this](TQxSite &s) { s.SetUseCustomCookieConsent(chkEnableCustomCookies->isChecked()); });
}

// Keeps the box and its list in step: ticking stores 1 and selects index 0, the banner, which is
// the same value by the index plus one rule; unticking stores 0 and clears the list. An earlier
// choice of place is not remembered.
void TQxMainFrameSettings::chkDisplaySkipCookiesClick()
{
    if (FUpdating)
        return;
    const bool checked = chkDisplaySkipCookies->isChecked();
    EditSite([checked](TQxSite &s) { s.SetDisplaySkipCookies(checked ? 1 : 0); });
    {
        // The list's own handler also runs when the index is set here; the flag tells that the
        // change comes from code.
        QScopedValueRollback updating(FUpdating, true);
        cbxDisplaySkipCookies->setCurrentIndex(checked ? 0 : -1);
    }
    UpdateCookieControls();
}

// Edits the title and text of the service at this position, for every row and not just the first.
// Nothing is written unless the dialog is closed with OK, and then both values are stored
// together.
void TQxMainFrameSettings::btnReCaptchaClick(int service)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    // The index is checked against the table as it is used for it directly below; with no open
    // site there is nothing to edit.
    if (!site || service < 0 || size_t(service) >= CookieServices().size())
        return;
    const TCookieService &s = CookieServices()[size_t(service)];
    // The row keeps line breaks as "{CRLF}" markers and reads them back as CR LF.
    QString text = s.Text(*site);
    // The edit box works with single line feeds, so CR LF pairs are reduced on the way in:
    // "a\r\nb" is shown as "a\nb".
    TQxDialogTitleAndText dialog(this, site, QString::fromLatin1(s.Caption), s.Title(*site),
                                 text.replace(u"\r\n"_s, u"\n"_s));
    if (ExecModal(dialog) != mrOK)
        return;
    s.SetTitle(*site, dialog.edtTitle->text());
    // The reverse of the step above: each line feed from the editor becomes CR LF again, so "a\nb"
    // is stored as "a\r\nb". Skipping it would change the line endings of a text the user merely
    // confirmed.
    text = dialog.mmoText->toPlainText().replace(u'\n', u"\r\n"_s);
    s.SetText(*site, text);
    FCookieServices[service].Texts->setToolTip(text);
}

// Adds the consent label, font size, icon, button style and colours to the banner's panel. It also
// connects side button controls that BuildCookiesTab has already created, so it cannot be called
// before them.
void TQxMainFrameSettings::BuildCookieLookControls(QWidget *banner)
{
    // Relies on the panel having been given a vertical box layout by the caller.
    auto *bannerLayout = static_cast<QVBoxLayout *>(banner->layout());
    auto *labelRow = new QHBoxLayout;
    edtCookieConsentBtnLbl = Labelled(labelRow, banner, _("Consent button label"),
                                      Named(new QLineEdit(banner), "edtCookieConsentBtnLbl"));
    labelRow->addStretch();
    bannerLayout->addLayout(labelRow);

    auto *lookRow = new QHBoxLayout;
    cbxCookieBannerFontSize = Labelled(lookRow, banner, _("Font"),
                                       Named(new QComboBox(banner), "cbxCookieBannerFontSize"));
    // Gives eight entries, "50%" to "120%" in steps of 10. The entry text itself is what is
    // stored, and LoadCookieLook looks it up by that text, so changing the format would leave
    // stored sizes unselected.
    for (int percent = 50; percent <= 120; percent += 10)
        cbxCookieBannerFontSize->addItem(QString::number(percent) + u'%');
    // Shown by the loading pass, once the banner's settings are there to edit.
    btnCookieBannerIcon = Named(new QPushButton(_("Icon..."), banner), "btnCookieBannerIcon");
    btnCookieBannerIcon->setVisible(false);
    lookRow->addWidget(btnCookieBannerIcon);
    cbxCookieBtnStyle = Labelled(lookRow, banner, _("Buttons style"),
                                 Named(new QComboBox(banner), "cbxCookieBtnStyle"));
    cbxCookieBtnStyle->addItems({_("Default"), _("Theme")});
    lookRow->addStretch();
    bannerLayout->addLayout(lookRow);

    auto *colorRow = new QHBoxLayout;
    clrCookieBannerBkgColor = Labelled(colorRow, banner, _("Background"),
                                       Named(new TNKColorBox(banner), "clrCookieBannerBkgColor"));
    clrCookieBannerTxtColor = Labelled(colorRow, banner, _("Text"),
                                       Named(new TNKColorBox(banner), "clrCookieBannerTxtColor"));
    colorRow->addStretch();
    bannerLayout->addLayout(colorRow);

    connect(cbxCookieBannerFontSize, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A stored size that is not in the list leaves it at -1 with an empty text; the check
        // keeps that from replacing the stored value.
        if (index >= 0)
            EditSite([this](TQxSite &s) {
                s.SetCookieConsentFontSize(cbxCookieBannerFontSize->currentText());
            });
    });
    connect(cbxCookieBtnStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The first entry, Default, stands for the compact button and the second, Theme, for its
        // opposite. LoadCookieLook uses the same order.
        if (index >= 0)
            EditSite([index](TQxSite &s) { s.SetCompactCookieBtn(index <= 0); });
    });
    connect(btnCookieBannerIcon, &QPushButton::clicked, this,
            [this] { btnCookieBannerIconClick(); });
    connect(cbxCookieSideBarPosX, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            EditSite([index](TQxSite &s) { s.SetCookieSidebarRight(index > 0); });
    });
    // An empty spacing or width keeps the stored one.
    const std::pair<QLineEdit *, void (TQxSite::*)(const QString &)> pixels[] = {
        {edtCookieSideBarPadding, &TQxSite::SetCookieSidebarPadding},
        {edtCookieSideBarWidth, &TQxSite::SetCookieSidebarWidth}};
    // The setter is captured by value because the array of pairs is gone once this method returns.
    for (const auto &[edit, setter] : pixels)
        connect(edit, &QLineEdit::textChanged, this, [this, setter](const QString &text) {
            const QString value = text.trimmed();
            // A user who clears the box to type a new number passes through an empty text, which
            // must not be stored on the way.
            if (!value.isEmpty())
                EditSite([setter, value](TQxSite &s) { (s.*setter)(value); });
        });

    // Every colour box, on every page of the tab: the default entry is the box's "Auto".
    for (TNKColorBox *box :
         {clrCookieSidebarTxtColor, clrCookieSidebarBkgColor, clrCookieBannerLinkColor,
          clrCookieBannerBkgColor, clrCookieBannerTxtColor})
        box->SetShowAutomatic(true);
    // These are the two rows of CookieColors stored as HSL. The flag also decides how ShowColor
    // reads a stored text, so it has to be set before the first load.
    for (TNKColorBox *box : {clrCookieSidebarBkgColor, clrCookieBannerBkgColor})
        box->SetShowAlpha(true);
}

// Builds the page for the cookie window and then connects the tables CookieTexts,
// CookieButtonStyles and CookieColors. Since the tables name controls of other pages too, those
// must exist by now; a null box would be passed to connect otherwise.
void TQxMainFrameSettings::BuildCookieWindowPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(u"tabCookiesWindow"_s);
    auto *layout = new QVBoxLayout(page);

    auto *titleRow = new QHBoxLayout;
    edtCookieBoxTitle =
        Labelled(titleRow, page, _("Title"), Named(new QLineEdit(page), "edtCookieBoxTitle"));
    clrCookieBoxTitleColor = Labelled(titleRow, page, _("Color"),
                                      Named(new TNKColorBox(page), "clrCookieBoxTitleColor"));
    clrCookieBoxTitleBkgColor = Labelled(titleRow, page, _("Background"),
                                         Named(new TNKColorBox(page), "clrCookieBoxTitleBkgColor"));
    layout->addLayout(titleRow);

    layout->addWidget(new QLabel(_("Introduction"), page));
    mmoCookieBoxIntro = Named(new QPlainTextEdit(page), "mmoCookieBoxIntro");
    mmoCookieBoxIntro->setMaximumHeight(70);
    layout->addWidget(mmoCookieBoxIntro);

    auto *sizeRow = new QHBoxLayout;
    edtCookieBoxMaxHeight = Labelled(sizeRow, page, _("Max content height"),
                                     Named(new QLineEdit(page), "edtCookieBoxMaxHeight"));
    sizeRow->addWidget(new QLabel(u"px"_s, page));
    edtCookieBoxMaxWidth =
        Labelled(sizeRow, page, _("Max width"), Named(new QLineEdit(page), "edtCookieBoxMaxWidth"));
    sizeRow->addWidget(new QLabel(u"px"_s, page));
    for (QLineEdit *edit : {edtCookieBoxMaxHeight, edtCookieBoxMaxWidth})
        edit->setMaximumWidth(60);
    sizeRow->addSpacing(12);
    clrCookieBoxSwitchOffColor = Labelled(
        sizeRow, page, _("Off"), Named(new TNKColorBox(page), "clrCookieBoxSwitchOffColor"));
    clrCookieBoxSwitchOnColor =
        Labelled(sizeRow, page, _("On"), Named(new TNKColorBox(page), "clrCookieBoxSwitchOnColor"));
    sizeRow->addStretch();
    layout->addLayout(sizeRow);

    // These three arrays go together by position: caption and object names, the member for the
    // label's edit box, and the member for the style list. A button added to one needs its place
    // in the others and in the loop's count.
    const std::tuple<QString, const char *, const char *> buttons[] = {
        {_("Select all"), "edtCookieBoxSelectAll", "cbxSelectAllStyle"},
        {_("Unselect all"), "edtCookieBoxUnselectAll", "cbxUnselectAllStyle"},
        {_("Confirm"), "edtCookieBoxAccept", "cbxAcceptStyle"}};
    // Holds the addresses of the members themselves, so the loop can assign the new widgets to
    // them.
    QLineEdit **edits[] = {&edtCookieBoxSelectAll, &edtCookieBoxUnselectAll, &edtCookieBoxAccept};
    QComboBox **combos[] = {&cbxSelectAllStyle, &cbxUnselectAllStyle, &cbxAcceptStyle};
    // One delegate serves the three lists, and its pictures are loaded once for them. A view does
    // not take ownership of its delegate, so the page is made its parent.
    auto *delegate = new TButtonStyleDelegate(page);
    for (int i = 0; i < 3; ++i) {
        const auto &[caption, editName, comboName] = buttons[i];
        auto *row = new QHBoxLayout;
        *edits[i] = Labelled(row, page, caption, Named(new QLineEdit(page), editName));
        auto *combo = Named(new QComboBox(page), comboName);
        // The part of an entry before the equals sign is the caption, translated for display; the
        // whole entry is kept as item data so the style can be found whatever the language. An
        // entry without an equals sign would be shown in full, since left(-1) returns the whole
        // string.
        for (const QString &entry : ButtonStyleEntries())
            combo->addItem(_(entry.left(entry.indexOf(u'='))), entry);
        combo->setItemDelegate(delegate);
        combo->setMinimumWidth(140);
        row->addWidget(combo);
        row->addStretch();
        layout->addLayout(row);
        *combos[i] = combo;
    }

    layout->addWidget(new QLabel(_("Ending text"), page));
    mmoCookieBoxEndText = Named(new QPlainTextEdit(page), "mmoCookieBoxEndText");
    mmoCookieBoxEndText->setMaximumHeight(70);
    layout->addWidget(mmoCookieBoxEndText);
    layout->addStretch();
    PageControl1->addTab(page, _("Cookies window"));

    // With the five boxes set up in BuildCookieLookControls, these four complete the nine rows of
    // CookieColors, so the automatic entry is offered for each of them.
    for (TNKColorBox *box : {clrCookieBoxTitleColor, clrCookieBoxTitleBkgColor,
                             clrCookieBoxSwitchOffColor, clrCookieBoxSwitchOnColor})
        box->SetShowAutomatic(true);
    // The handler captures a copy of the table row, which is small: three member pointers.
    for (const TCookieText &text : CookieTexts())
        connect(this->*text.Edit, &QLineEdit::textChanged, this,
                [this, text](const QString &value) {
                    EditSite([text, value](TQxSite &s) { (s.*text.Set)(value); });
                });
    const std::pair<QPlainTextEdit *, void (TQxSite::*)(const QString &)> memos[] = {
        {mmoCookieBoxIntro, &TQxSite::SetCookieBoxIntro},
        {mmoCookieBoxEndText, &TQxSite::SetCookieBoxEndText}};
    for (const auto &[memo, setter] : memos)
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, setter] {
            // This signal carries no text, unlike that of a line edit, so the content is fetched
            // from the memo.
            const QString value = memo->toPlainText();
            EditSite([setter, value](TQxSite &s) { (s.*setter)(value); });
        });
    for (const TCookieButtonStyle &style : CookieButtonStyles()) {
        QComboBox *combo = this->*style.Combo;
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, style](int index) {
            if (index < 0)
                return;
            // Translates the kept entry back to the style that is stored, independent of the
            // caption on display.
            const QString value = ButtonStyleOfEntry(combo->itemData(index).toString());
            EditSite([style, value](TQxSite &s) { (s.*style.Set)(value); });
        });
    }
    // Connects the colour boxes of the whole tab, the banner's and the side button's included, to
    // one rule for storing.
    for (const TCookieColor &row : CookieColors()) {
        TNKColorBox *box = this->*row.Box;
        connect(box, &TNKColorBox::OnChange, this, [this, box, row] {
            TQxSite *site = QxMainServices().FCurrentSite;
            // While the page is being loaded, changes are ignored except for rows marked Always.
            if (!site || (FUpdating && !row.Always))
                return;
            // No value means the box holds nothing that can be stored. The comparison ignores
            // case, so a site holding "#FFFFFF" is not rewritten when the box answers "#ffffff".
            const std::optional<QString> value = ColorToStore(*box, row);
            // A colour that already reads so (the loading pass shows it back) stays as written.
            if (!value || value->compare((site->*row.Get)(), Qt::CaseInsensitive) == 0)
                return;
            (site->*row.Set)(*value);
        });
    }
}

// Offers the choice between local and external fonts, with a warning that LoadCookieLook shows or
// hides according to the theme.
void TQxMainFrameSettings::BuildCookieFontsPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(u"tabCookiesFonts"_s);
    auto *layout = new QVBoxLayout(page);
    rbLocalFontAndLibraries =
        Named(new QRadioButton(_("Use fonts and librairies locally on your site"), page),
              "rbLocalFontAndLibraries");
    rbExternalFontAndLibraries =
        Named(new QRadioButton(_("Use fonts and librairies from third party web servers"), page),
              "rbExternalFontAndLibraries");
    layout->addWidget(rbLocalFontAndLibraries);
    layout->addWidget(rbExternalFontAndLibraries);

    pnlGGFont = Named(new QFrame(page), "pnlGGFont");
    pnlGGFont->setFrameShape(QFrame::StyledPanel);
    auto *warning = new QVBoxLayout(pnlGGFont);
    auto *title = new QLabel(_("Warning"), pnlGGFont);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    warning->addWidget(title);
    auto *text = new QLabel(_("The theme of your website uses online Google Web Fonts: whatever "
                              "you choose here, the visitors' browsers load them from Google's "
                              "servers. Download these fonts in the theme editor to serve them "
                              "from your own site."),
                            pnlGGFont);
    text->setWordWrap(true);
    warning->addWidget(text);
    // Hidden until a site is loaded, since the fonts of its theme decide whether the warning
    // applies.
    pnlGGFont->setVisible(false);
    layout->addWidget(pnlGGFont);
    layout->addStretch();
    // The doubled ampersand shows as a single one, because Qt reads a lone ampersand as a shortcut
    // mark. The text, its trailing space included, is the key for the translation and must match
    // the catalogue.
    PageControl1->addTab(page, _("Fonts && Librairies "));

    // Either button stores the state of the external one, so a single setting covers the pair.
    for (QRadioButton *radio : {rbLocalFontAndLibraries, rbExternalFontAndLibraries})
        connect(radio, &QRadioButton::clicked, this, [this] {
            EditSite([this](TQxSite &s) {
                s.SetUseExternalFontLibrairies(rbExternalFontAndLibraries->isChecked());
            });
        });
}

void TQxMainFrameSettings::BuildCookiePrivacyLine(QWidget *body, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    cbxCookiePrivacyTopic = Labelled(row, body, _("Security and Privacy policy"),
                                     Named(new QComboBox(body), "cbxCookiePrivacyTopic"));
    cbxCookiePrivacyTopic->setMinimumWidth(220);
    row->addStretch();
    layout->addLayout(row);

    auto *links = new QHBoxLayout;
    // The address "#" is a placeholder: a QLabel does not open links by itself unless told to, it
    // emits linkActivated, and the handler decides what to open. The translated caption is escaped
    // because the label reads it as HTML.
    lylClausiva = Named(
        new QLabel(u"<a href=\"#\">"_s +
                       _("Obtain the legal documents of your website").toHtmlEscaped() + u"</a>"_s,
                   body),
        "lylClausiva");
    links->addWidget(lylClausiva);
    imgClausivaHelp = Named(new QToolButton(body), "imgClausivaHelp");
    imgClausivaHelp->setIcon(ProgramIcon(u"information-outline"_s));
    imgClausivaHelp->setToolTip(_("More information"));
    imgClausivaHelp->setAutoRaise(true);
    links->addWidget(imgClausivaHelp);
    links->addSpacing(24);
    imgGDPRHlp = Named(new QToolButton(body), "imgGDPRHlp");
    imgGDPRHlp->setIcon(ProgramIcon(u"help-circle-outline"_s));
    imgGDPRHlp->setToolTip(_("Help"));
    imgGDPRHlp->setAutoRaise(true);
    links->addWidget(imgGDPRHlp);
    NKLabel37 =
        Named(new QLabel(u"<a href=\"#\">"_s +
                             _("General Data Protection Regulation").toHtmlEscaped() + u"</a>"_s,
                         body),
              "NKLabel37");
    links->addWidget(NKLabel37);
    links->addStretch();
    layout->addLayout(links);

    // activated is emitted for a choice made by the user and not when code fills the list. Loading
    // the topics therefore does not store a topic or rebuild the cart files.
    connect(cbxCookiePrivacyTopic, &QComboBox::activated, this,
            [this] { cbxCookieConsentTopicChange(); });
    connect(lylClausiva, &QLabel::linkActivated, this, [this] { lylClausivaClick(); });
    connect(imgClausivaHelp, &QToolButton::clicked, this, [this] { imgClausivaHelpClick(); });
    // The maker's page on the data-protection regulation.
    constexpr int kGDPRHelpLink = 75;
    // The help icon and the text link beside it open the same page.
    connect(imgGDPRHlp, &QToolButton::clicked, this,
            [] { ShellOpenURL(GetWebLinkURL(kGDPRHelpLink)); });
    connect(NKLabel37, &QLabel::linkActivated, this,
            [] { ShellOpenURL(GetWebLinkURL(kGDPRHelpLink)); });
}

// Second part of LoadCookies: the texts, button styles, colours and fonts. The three tables supply
// most controls; those with a conversion of their own are set one by one.
void TQxMainFrameSettings::LoadCookieLook(TQxSite &site)
{
    for (const TCookieText &text : CookieTexts())
        (this->*text.Edit)->setText((site.*text.Get)());
    mmoCookieBoxIntro->setPlainText(site.CookieBoxIntro());
    mmoCookieBoxEndText->setPlainText(site.CookieBoxEndText());
    cbxCookieSideBarPosX->setCurrentIndex(site.CookieSidebarRight() ? 1 : 0);
    edtCookieSideBarPadding->setText(site.CookieSidebarPadding());
    edtCookieSideBarWidth->setText(site.CookieSidebarWidth());
    // findText returns -1 for a size that is not offered, which leaves the list without a
    // selection and the stored size untouched.
    cbxCookieBannerFontSize->setCurrentIndex(
        cbxCookieBannerFontSize->findText(site.CookieConsentFontSize()));
    cbxCookieBtnStyle->setCurrentIndex(site.CompactCookieBtn() ? 0 : 1);
    btnCookieBannerIcon->setVisible(true);
    btnCookieBannerIcon->setToolTip(site.CookieBannerIcon());

    // A site without a loaded theme gets the raised buttons.
    const bool flat = site.FNewTheme && site.FNewTheme->GetUseFlatBootstrap();
    const QStringList entries = ButtonStyleEntries();
    for (const TCookieButtonStyle &style : CookieButtonStyles()) {
        QComboBox *combo = this->*style.Combo;
        // The pictures are needed before the icons can be taken from them. The lists share the
        // delegate, so the second and third call of SetFlat find them loaded and return at once.
        if (auto *delegate = dynamic_cast<TButtonStyleDelegate *>(combo->itemDelegate())) {
            delegate->SetFlat(flat);
            // The closed list shows the chosen style's picture beside its name.
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemIcon(i, QIcon(delegate->Picture(i)));
            combo->setIconSize(QSize(50, 13));
        }
        // Set after the icons, so the closed list shows its style complete from the start.
        combo->setCurrentIndex(ButtonStyleEntryIndex(entries, (site.*style.Get)()));
    }
    // Showing a colour can reach the change handler connected in BuildCookieWindowPage; its check
    // of FUpdating and its comparison with the stored text decide whether anything is written.
    for (const TCookieColor &row : CookieColors())
        ShowColor(*(this->*row.Box), (site.*row.Get)());

    (site.UseExternalFontLibrairies() ? rbExternalFontAndLibraries : rbLocalFontAndLibraries)
        ->setChecked(true);
    // The theme's fonts as its working copy names them, edits not yet saved included.
    bool online = false;
    // Without a theme, or when css.ini cannot be opened, online stays false and the warning is
    // hidden. The folder is joined to the file name directly, so it has to end with a separator.
    if (site.FNewTheme) {
        QFile css(site.FNewTheme->FThemeWkDir + u"css.ini"_s);
        if (css.open(QIODevice::ReadOnly))
            online = CssIniUsesOnlineFont(QString::fromUtf8(css.readAll()));
    }
    pnlGGFont->setVisible(online);
}

// Fills the list of possible privacy pages and selects the stored one.
void TQxMainFrameSettings::LoadCookiePrivacyTopics(TQxSite &site)
{
    // The list is filled anew for each load; without clearing it, the topics of the previous load
    // would stay in front.
    cbxCookiePrivacyTopic->clear();
    const TQxTopic *chosen = site.CookieConsentMoreTopic();
    int selected = -1;
    if (site.FTopicList)
        for (const TQxTopic *topic : site.FTopicList->Topics()) {
            // External topics are left out. If the stored topic is one of them, no entry matches
            // and the terms page is selected below.
            if (topic->GetType() == u"external")
                continue;
            // The UID travels as item data because the name is for display and need not be unique.
            // The terms entry has an empty UID, which is how cbxCookieConsentTopicChange
            // recognises it.
            cbxCookiePrivacyTopic->addItem(topic->TopicName(), topic->GetTopicUID());
            // The position is taken from the list just extended, not from the topic list: when the
            // first of three topics is external, the third one stands at index 1.
            if (topic == chosen)
                selected = cbxCookiePrivacyTopic->count() - 1;
        }
    // The terms page stands for no topic: a stored topic that is gone shows it too.
    cbxCookiePrivacyTopic->addItem(site.GetSiteTermsLabel(), QString());
    cbxCookiePrivacyTopic->setCurrentIndex(selected >= 0 ? selected
                                                         : cbxCookiePrivacyTopic->count() - 1);
}

// Stores the chosen privacy page and, when the site uses the cart, writes the cart files again.
// Called for user choices only, as the list is connected through activated.
void TQxMainFrameSettings::cbxCookieConsentTopicChange()
{
    const int index = cbxCookiePrivacyTopic->currentIndex();
    if (index < 0)
        return;
    const QString uid = cbxCookiePrivacyTopic->itemData(index).toString();
    EditSite([uid](TQxSite &site) {
        // An empty UID and one the site no longer knows both give no topic, and the special page
        // reference is stored in its place.
        TQxTopic *topic = uid.isEmpty() ? nullptr : site.GetTopicFromUID(uid);
        site.SetCookieConsentMoreTopic(topic ? TQxPageRef(topic) : TQxPageRef::Special(5));
        // The setting is stored before this point, so the files generated below are built from a
        // site that already has the new choice.
        if (!site.IsCartUsed())
            return;
        // The order form's terms box links the privacy page.
        try {
            // A failure reported as a runtime error is logged and goes no further; the chosen
            // topic stays stored even though the cart files were not renewed.
            TQxGenerator gen(site, u"preview"_s);
            GenerateCartFiles(gen);
        } catch (const std::runtime_error &error) {
            LogEvent(QString::fromUtf8(error.what()));
        }
    });
}

// Lets the user pick the banner's icon, starting from the current one, and stores either a symbol
// or a picture that is first added to the media library. Cancelling the dialog or failing to add
// the picture changes nothing.
void TQxMainFrameSettings::btnCookieBannerIconClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    TQxDialogBrowseIconArgs args;
    args.AIcon = BannerIconMarkup(site->CookieBannerIcon());
    args.AInsideLink = true;
    args.AAlignment = u"left"_s;
    args.AHideAlignment = true;
    args.AHideOwnFile = true;
    const TQxDialogBrowseIconResult result = OpenDialogBrowseIcon(args);
    if (!result.IsOK())
        return;
    // Tells a picture the library did not take from an empty result for other reasons. It is set
    // inside the callback, which BannerIconToStore may or may not need to call.
    bool refused = false;
    const QString icon =
        BannerIconToStore(result.FSelSymbol, result.FSymbolSize, result.FSelIcon,
                          [site, &refused](const QString &file) {
                              // A path that names no file answers with an empty text but does not
                              // count as refused, so storing goes on with whatever
                              // BannerIconToStore makes of it.
                              if (!QFileInfo(file).isFile())
                                  return QString();
                              QString uid;
                              // With no media library, or when adding throws a runtime error, uid
                              // stays empty and the picture counts as refused.
                              if (site->FMediaLib) {
                                  try {
                                      uid = site->FMediaLib->AddMedia(file, QString(), QString(),
                                                                      QString(), QString(), 0);
                                  } catch (const std::runtime_error &error) {
                                      LogEvent(QString::fromUtf8(error.what()));
                                  }
                              }
                              refused = uid.isEmpty();
                              return uid;
                          });
    // A picture the library could not take leaves the icon as it was; the library said why.
    if (refused)
        return;
    site->SetCookieBannerIcon(icon);
    // Reads the setting back instead of reusing icon, so the tool tip shows what the site now
    // holds.
    btnCookieBannerIcon->setToolTip(site->CookieBannerIcon());
}

void TQxMainFrameSettings::lylClausivaClick()
{
    OpenSettingsAddress(ClausivaAddress());
}

void TQxMainFrameSettings::imgClausivaHelpClick()
{
    // The page is chosen by the first two letters of the interface language, so a code such as
    // "fr_FR" counts as "fr". The result passes the same address check as the service's own link.
    OpenSettingsAddress(
        LegalTextsBlogAddress(ClausivaBlogAddress(), GetCurrentUILanguage().left(2)));
}
