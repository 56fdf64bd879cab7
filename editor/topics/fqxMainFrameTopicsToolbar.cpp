// The topics step's preview toolbar: device widths, search in the page, reload, back and
// forward, and the language the site is edited in.
#include "editor/topics/fqxMainFrameTopics.h"

#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

namespace {

// The widths the design browser can take; the same presets as the site home's template preview.
struct TDevicePreset
{
    // Marked with N_ and turned into the text of a device menu entry with QString::fromUtf8.
    const char *caption;
    // -1: the browser fills the panel.
    int width;
    // Pixels added to the centred left edge in pnlPreviewResize. With 0, as in each preset here,
    // the browser sits in the middle of the panel.
    int offset;
};

// The row number is the key: menu entries, viewport buttons and pnlPreview carry it as their
// "Tag". Moving a row means changing the tags 1, 2 and 0 of the viewport buttons in
// BuildToolbarControls as well. Row 3 has no viewport button, so choosing it leaves all three
// unchecked.
const TDevicePreset kDevices[TQxMainFrameTopics::kDeviceCount] = {
    {N_("Variable (desktop computer)"), -1, 0},
    {N_("414px (smartphone)"), 414, 0},
    {N_("768px (small tablet)"), 768, 0},
    {N_("1024px (large tablet)"), 1024, 0},
};

// Fixed scripts: no text of the user or of the site ever enters them.
const QString kEmptyPage = u"if(document.body)document.body.innerHTML=\"\";"_s;
const QString kWaitPage =
    u"if(document.body)document.body.innerHTML=\"<p style='text-align:center;margin:80px'>"
    u"<img style='width:2rem' src='_scripts/img/wait.svg' alt=''></p>\";"_s;
// After a failed search the next one starts from the top of the page again.
const QString kSearchFromTop =
    u"window.getSelection().removeAllRanges();$(\"#footersmall\").focus();"
    u"window.scrollTo(0,0);$(\"#logo\").focus();"_s;

// The zoom of the design browser in tenths: 100 %, within what the browser takes.
constexpr int kZoomMin = 3;
// Qt WebEngine takes factors from 0.25 to 5.0. In tenths, 3 (0.3) is the smallest whole step that
// fits and 50 (5.0) is the upper end.
constexpr int kZoomMax = 50;
constexpr int kZoomDefault = 10;

// Shows a plain message once the handler that asked for it has returned.
void ShowPlainMessage(QObject *context, const QString &text)
{
    // The text is captured by value because the caller's string may be gone when the queued call
    // runs. If the context object is destroyed before that, Qt drops the call and no message
    // appears.
    QMetaObject::invokeMethod(
        context, [text] { qxMessageDlg(text, mtCustom, TQxMsgDlgButtons::OK); },
        Qt::QueuedConnection);
}

// The list of the site's languages shows the names of its "name=code" entries, also in its
// closed box.
class TLangsComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // Replaces the stock painting, which would show the raw "name=code". The text is changed in
    // the style option alone, so currentText() still holds the code that FillLangList reads back.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // With no language selected the placeholder is drawn instead. The label takes its colour
        // from ButtonText, so that role gets the placeholder colour first.
        if (currentIndex() < 0 && !placeholderText().isEmpty()) {
            option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
            option.currentText = placeholderText();
        } else {
            option.currentText = TQxMainFrameTopics::LangEntryCaption(option.currentText);
        }
        // The frame and arrow go first; the label is drawn on top of them.
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

class TLangEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // initStyleOption fills in the state, font and palette of the row. The entry text is passed
    // raw from the model, and cbxLangsDrawItem cuts the code off.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem entry = option;
        initStyleOption(&entry, index);
        TQxMainFrameTopics::cbxLangsDrawItem(painter, entry,
                                             index.data(Qt::DisplayRole).toString());
    }
    // The size of an entry follows the name it shows.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        Q_UNUSED(locale);
        return TQxMainFrameTopics::LangEntryCaption(value.toString());
    }
};

} // namespace

// Creates the language list, the device menu, the viewport buttons and the zoom slider.
// pnlPreviewToolbar, edtFindText and the other buttons connected here must already exist when it
// is called.
void TQxMainFrameTopics::BuildToolbarControls()
{
    QWidget *bar = pnlPreviewToolbar;
    cbxLangs = new TLangsComboBox(bar);
    cbxLangs->setObjectName(u"cbxLangs"_s);
    cbxLangs->setFixedSize(130, 24);
    cbxLangs->setPlaceholderText(_("Languages"));
    cbxLangs->setItemDelegate(new TLangEntryDelegate(cbxLangs));
    ExcludeFromTranslation(cbxLangs);
    // activated comes from a choice by the user, not from setCurrentIndex. Refilling the list in
    // FillLangList therefore does not switch the site's language.
    connect(cbxLangs, &QComboBox::activated, this, [this](int) { cbxLangsChange(); });
    connect(sbtLanguages, &QToolButton::clicked, this, [this] { sbtLanguagesClick(); });

    connect(sbtFindText, &QToolButton::clicked, this, [this] { sbtFindTextClick(); });
    // The field's key presses are handled in ToolbarEvent, which passes them to
    // edtFindTextKeyPress.
    edtFindText->installEventFilter(this);

    popDevices = new QMenu(this);
    popDevices->setObjectName(u"popDevices"_s);
    for (int row = 0; row < kDeviceCount; ++row) {
        QAction *item = popDevices->addAction(QString::fromUtf8(kDevices[row].caption));
        item->setCheckable(true);
        // The tag is the row in kDevices; popDevicesClick reads it back from whichever object was
        // clicked.
        item->setProperty("Tag", row);
        connect(item, &QAction::triggered, this, [this, item] { popDevicesClick(item); });
    }
    connect(sbtDevices, &QToolButton::clicked, this, [this] {
        popDevices->popup(sbtDevices->mapToGlobal(QPoint(0, sbtDevices->height())));
    });

    pnlViewport = MakePanel(bar, u"pnlViewport"_s);
    auto *viewports = new QHBoxLayout(pnlViewport);
    viewports->setContentsMargins(0, 0, 0, 0);
    viewports->setSpacing(2);
    const struct
    {
        // A reference to the frame's own member: storing the new button through it at the end of
        // the loop sets sbtSmartphoneView, sbtiPadView or sbtComputerView, although the table
        // itself is const.
        QToolButton *&button;
        const char16_t *name;
        const char *hint;
        int tag;
        const char *icon;
    } buttons[] = {{sbtSmartphoneView, u"sbtSmartphoneView", N_("Smartphone"), 1, "cellphone"},
                   {sbtiPadView, u"sbtiPadView", N_("Tablet"), 2, "tablet"},
                   {sbtComputerView, u"sbtComputerView", N_("PC"), 0, "monitor"}};
    for (const auto &entry : buttons) {
        QToolButton *button = MakeButton(pnlViewport, QString::fromUtf16(entry.name), entry.hint);
        button->setCheckable(true);
        button->setProperty("Tag", entry.tag);
        button->setProperty("qxIcon", QString::fromLatin1(entry.icon));
        connect(button, &QToolButton::clicked, this,
                [this, button] { sbtSmartphoneViewClick(button); });
        viewports->addWidget(button);
        entry.button = button;
    }
    // Three buttons and the two gaps between them: with the spacing of 2 that is three button
    // sizes plus 4 pixels. A fourth button needs this sum changed too.
    pnlViewport->setFixedSize(3 * kButtonSize + 2 * viewports->spacing(), kButtonSize);

    connect(chkCKEditMode, &QToolButton::clicked, this, [this] { chkCKEditModeClick(); });
    tbZoom = new QSlider(Qt::Horizontal, bar);
    tbZoom->setObjectName(u"tbZoom"_s);
    tbZoom->setRange(kZoomMin, kZoomMax);
    // Range and start value are set before valueChanged is connected, so building the slider does
    // not touch the browser's zoom.
    tbZoom->setValue(kZoomDefault);
    tbZoom->setVisible(false);
    connect(tbZoom, &QSlider::valueChanged, this, [this](int) { tbZoomChange(); });
}

// Returns true when the event is used up and must not reach the watched object. Resizes of
// pnlPreview are merely observed, so they give false and the panel still handles them.
bool TQxMainFrameTopics::ToolbarEvent(QObject *watched, QEvent *event)
{
    // Without this test a null object would equal an emptied FKeyProxy further down and its event
    // would be taken for a browser key.
    if (!watched)
        return false;
    if (watched == pnlPreview) {
        if (event->type() == QEvent::Resize)
            pnlPreviewResize();
        return false;
    }
    if (watched == edtFindText)
        return event->type() == QEvent::KeyPress &&
               edtFindTextKeyPress(static_cast<QKeyEvent *>(event));
    if (watched != FKeyProxy.data())
        return false;
    // The back and forward keys of the mouse and the keyboard are the program's commands: the
    // browser does not act on them by itself.
    int command = 0;
    // Separates swallowing from acting. Release and double-click of a back or forward button are
    // swallowed as well, but a command is posted for a press alone, so press and release together
    // give one step.
    bool press = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        command = button == Qt::BackButton ? 1 : button == Qt::ForwardButton ? 2 : 0;
        press = event->type() == QEvent::MouseButtonPress;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        command = key == Qt::Key_Back ? 1 : key == Qt::Key_Forward ? 2 : 0;
        press = true;
        break;
    }
    default:
        break;
    }
    // Queued, so the navigation starts after the event has been delivered. The call goes by name,
    // so WMAppCommand has to stay known to Qt's meta-object system with an int parameter.
    if (command != 0 && press)
        QMetaObject::invokeMethod(this, "WMAppCommand", Qt::QueuedConnection, Q_ARG(int, command));
    return command != 0;
}

// Devices

void TQxMainFrameTopics::SetPreviewDevice(int n)
{
    // A number outside the table falls back to row 0, the variable width.
    if (n < 0 || n >= kDeviceCount)
        n = 0;
    shpLeft->setVisible(false);
    shpRight->setVisible(false);
    const TDevicePreset &device = kDevices[n];
    if (device.width < 1) {
        // Stores -1 rather than row 0, because pnlPreviewResize treats a value outside the table
        // as "fill the panel". A stored 0 would make it keep the present width and centre the
        // browser.
        pnlPreview->setProperty("Tag", -1);
        crwPreview->setGeometry(pnlPreview->rect());
    } else {
        // The browser's own scroll bar comes on top of the device's width.
        const int width =
            device.width + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, crwPreview);
        // The width must be set before pnlPreviewResize is called, since that method reads it from
        // the browser. The left edge kept here is provisional.
        crwPreview->setGeometry(crwPreview->x(), 0, width, crwPreview->height());
        for (QFrame *edge : {shpLeft, shpRight}) {
            edge->setFixedWidth(1);
            edge->setVisible(true);
        }
        // Set before the resize call below, which picks its mode from this tag.
        pnlPreview->setProperty("Tag", n);
        pnlPreviewResize();
    }
    const QList<QAction *> items = popDevices->actions();
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setChecked(i == n);
    // A checkable button toggles itself when clicked, so clicking the active one would uncheck it.
    // Setting every state from n puts that right; the menu entries above are treated the same way.
    for (QToolButton *button : {sbtSmartphoneView, sbtiPadView, sbtComputerView})
        button->setChecked(button->property("Tag").toInt() == n);
}

void TQxMainFrameTopics::popDevicesClick(QObject *Sender)
{
    // Without a sender the PC button stands in; its tag 0 gives the variable width.
    SetPreviewDevice((Sender ? Sender : sbtComputerView)->property("Tag").toInt());
}

void TQxMainFrameTopics::sbtSmartphoneViewClick(QObject *Sender)
{
    // Viewport buttons and menu entries carry the same kind of tag, so one handler serves both.
    popDevicesClick(Sender);
}

void TQxMainFrameTopics::pnlPreviewResize()
{
    const int row = pnlPreview->property("Tag").toInt();
    if (row < 0 || row >= kDeviceCount) {
        crwPreview->setGeometry(pnlPreview->rect());
        return;
    }
    const int width = crwPreview->width();
    const int height = pnlPreview->height();
    // Truncated toward zero, as the panel may be narrower than the device.
    const int left = (pnlPreview->width() - width) / 2 + kDevices[row].offset;
    // Example: a panel of 1000 and a browser of 430 (414 plus a scroll bar of 16) give left = 285,
    // with the edge lines at 284 and 715. In a panel of 400, left is -15 and both sides are cut
    // off equally.
    crwPreview->setGeometry(left, 0, width, height);
    shpLeft->setGeometry(left - 1, 0, 1, height);
    shpRight->setGeometry(left + width, 0, 1, height);
}

// Reload, back and forward

void TQxMainFrameTopics::sbtReloadClick()
{
    if (FChromiumView)
        FChromiumView->Reload();
}

void TQxMainFrameTopics::btnBrowseBackClick()
{
    // FGoBackError bars the step back, here and in WMAppCommand alike.
    if (crmPreview && !FDesignContext->FGoBackError)
        crmPreview->back();
}

void TQxMainFrameTopics::WMAppCommand(int command)
{
    // The call arrives queued, so the conditions are tested now and not at the key press: the
    // topic page must be in front, with the content or the theme editor open. Otherwise the
    // command is dropped.
    if (!crmPreview || FramePageControl->currentWidget() != tabTopicProps)
        return;
    QWidget *editor = pgcEditor->currentWidget();
    if (editor != tabEditTopic && editor != tabEditTheme)
        return;
    if (command == 1) {
        if (crmPreview->history()->canGoBack() && !FDesignContext->FGoBackError)
            crmPreview->back();
    } else if (command == 2) {
        crmPreview->forward();
    }
}

// Search

void TQxMainFrameTopics::sbtFindTextClick()
{
    // The browser's own search takes the text as it is: it never becomes part of a script.
    const QString text = edtFindText->text().trimmed();
    // The text is already trimmed, so blanks alone count as empty and bring the prompt instead of
    // a search.
    if (text.isEmpty()) {
        ShowPlainMessage(this, _("Please enter the text to search for in this page"));
        return;
    }
    if (!FPreviewPage)
        return;
    // findText answers later, when the frame may already be destroyed. The guarded pointer then
    // reads null and the callback returns.
    const QPointer<TQxMainFrameTopics> frame(this);
    FPreviewPage->findText(text, {}, [frame](const QWebEngineFindTextResult &result) {
        if (!frame || result.numberOfMatches() > 0)
            return;
        if (frame->FChromiumView)
            frame->FChromiumView->RunJS(kSearchFromTop);
        ShowPlainMessage(frame, _("Not found"));
    });
}

bool TQxMainFrameTopics::edtFindTextKeyPress(QKeyEvent *event)
{
    // Return is the main key and Enter the one on the keypad. Any other key gives false and goes
    // on to the field as ordinary typing.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    sbtFindTextClick();
    return true;
}

// The page and the site

void TQxMainFrameTopics::ClearChromiumPage(bool bDisplayWaitAnimation)
{
    // An empty address means that no page has been loaded yet, so there is no document to
    // overwrite.
    if (crmPreview && FChromiumView && FPreviewPage && !FPreviewPage->url().isEmpty())
        FChromiumView->RunJS(bDisplayWaitAnimation ? kWaitPage : kEmptyPage);
    // Index -1 clears the selection. The blocker keeps the list from announcing this as a change
    // of topic.
    const QSignalBlocker blocker(cbxTopicList);
    cbxTopicList->setCurrentIndex(-1);
}

void TQxMainFrameTopics::SiteClosing()
{
    ClearChromiumPage(false);
    // Every one of these points into the closing site's document.
    FCurrentTopic = nullptr;
    FParentTopicLink = nullptr;
    FParentTopicLinkRef.clear();
    FContextBrick = nullptr;
    FFrameBrick->MapToBrickVal(nullptr, nullptr, nullptr, QString());
    FDesignContext->FSelBrickOnComplete = nullptr;
    // Once this is null, IsItemCurrent gives false, so the menu entries that need a current
    // picture or product are disabled.
    FDesignContext->FItemSelected = nullptr;
    FDesignContext->FBrickSelected = false;
    FDesignContext->SetSite(nullptr);
    // The design profile keeps the closing site's stored values: the next site gets its own.
    FDesignBrowserSite = nullptr;
}

// The step's language

void TQxMainFrameTopics::sbtLanguagesClick()
{
    if (TQxMainForm *main = MainWindow())
        main->GotoFrame(45, 4);
}

void TQxMainFrameTopics::FillLangList()
{
    TQxSite *site = Site();
    QString remembered;
    // The choice is kept by code, not by row, because rows may shift when the list is refilled. If
    // the box is hidden or nothing is selected, SelectLanguage gets an empty code.
    if (!cbxLangs->isHidden() && cbxLangs->currentIndex() >= 0)
        remembered = CodeOfEntry(cbxLangs->currentText());
    const QSignalBlocker blocker(cbxLangs);
    cbxLangs->clear();
    if (!site)
        return;
    const bool multilingual = site->SiteIsMultilingual();
    QStringList codes;
    if (multilingual)
        site->FillLanguageList(codes);
    // The site's own language takes row 0, followed by the others in the order FillLanguageList
    // gives. cbxLangsChange passes the bare row number to the main window's list, so both lists
    // must keep the same order.
    codes.prepend(site->SiteISO639Code());
    for (const QString &code : std::as_const(codes))
        cbxLangs->addItem(LanguageCodeToName(code) + u'=' + code);
    SelectLanguage(cbxLangs, remembered);
    // A site with one language still shows it, but the box cannot be opened.
    cbxLangs->setEnabled(multilingual);
}

void TQxMainFrameTopics::cbxLangsChange()
{
    TQxSite *site = Site();
    TQxMainForm *main = MainWindow();
    if (!site || !site->SiteIsMultilingual() || !main)
        return;
    // The row has to exist in the main window's list too; otherwise the choice is ignored.
    const int index = cbxLangs->currentIndex();
    if (index < 0 || index >= main->cbxLangs->count())
        return;
    // The main window's list is the one the site is edited in.
    main->cbxLangs->setCurrentIndex(index);
    // Setting the index from code does not emit activated, so the main window's handler is called
    // directly.
    main->cbxLangsChange();
}

QString TQxMainFrameTopics::LangEntryCaption(const QString &entry)
{
    // The first "=" divides the entry: "German=de" gives "German", "=xx" gives "xx", and a text
    // without "=" comes back unchanged.
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0)
        return entry;
    // A code missing from the language table has no name: the code stands for it.
    return equals > 0 ? entry.left(equals) : entry.mid(equals + 1);
}

// The style draws the row's background, including the selection, and the text is then painted over
// it by hand. The option may come without a widget; the application's style is used then.
void TQxMainFrameTopics::cbxLangsDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QString &entry)
{
    const QWidget *control = option.widget;
    QStyle *style = control ? control->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, control);
    // Both the row and the list must be enabled. Otherwise the disabled text colour chosen below
    // stays, even for a selected row.
    const bool enabled =
        option.state.testFlag(QStyle::State_Enabled) && (!control || control->isEnabled());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    QColor color = option.palette.color(QPalette::Disabled, QPalette::Text);
    if (enabled)
        color = option.palette.color(QPalette::Active,
                                     selected ? QPalette::HighlightedText : QPalette::Text);
    // The painter goes on to draw other rows, so its pen and font are put back afterwards.
    painter->save();
    painter->setPen(color);
    painter->setFont(option.font);
    // Leaves 2 pixels free at the left. The shortened text is measured against this reduced width,
    // so its dots still fit.
    const QRect area = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(
        area, Qt::AlignLeft | Qt::AlignVCenter,
        option.fontMetrics.elidedText(LangEntryCaption(entry), Qt::ElideRight, area.width()));
    painter->restore();
}

// Debug and zoom

void TQxMainFrameTopics::chkCKEditModeClick()
{
    // The setting is stored before the reload, so whatever reads it while the page loads finds the
    // new mode.
    QxSettings::SetCKEditMode(chkCKEditMode->isChecked());
    sbtReloadClick();
}

void TQxMainFrameTopics::tbZoomChange()
{
    // Dividing by 10.0 keeps the fraction: a slider value of 15 gives 1.5, where whole-number
    // division would give 1.
    if (crmPreview)
        crmPreview->setZoomFactor(tbZoom->value() / 10.0);
}
