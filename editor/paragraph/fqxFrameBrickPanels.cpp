// The panels of the paragraph editor that hold no value list: the poll shown by a paragraph and
// the site's polls, the subscribe form and the comments services, the table, the width of the
// form's fields, an item's page file name, and the options of the chart and countdown panels
// that fit their current choices.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include <exception>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// Used below to derive the number handed over with the poll list's draw function: 16 + 4 = 20.
constexpr int kIconSize = 16;

const QString kPollScript = u"_iserv/poll/poll.php?"_s;

// The poll lines of the site's polls: "##" + id + "##" + name, in document order; matched is the
// line of the id (the last one that has it), -1 without.
QStringList PollLines(const TQxSite &site, const QString &id, int &matched)
{
    // The position of a line in this list is also its index in the poll box, which is why matched
    // can be passed straight to setCurrentIndex. A site without a polls tag gives an empty list
    // and -1.
    QStringList lines;
    matched = -1;
    const TXMLTag *polls = std::as_const(*site.FXMLData).FindTag(u"site.iserv.polls"_s);
    if (!polls)
        return lines;
    for (const TXMLTag *poll : polls->Children) {
        const QString pollId = poll->GetAttr(u"id"_s);
        lines << u"##"_s + pollId + u"##"_s + poll->ReadString(u"name"_s);
        // An empty id matches nothing, even a poll whose own id is empty. The line is already
        // appended here, so its index is the size less one: with ids a and b and b wanted, the
        // size is 2 and matched becomes 1.
        if (!id.isEmpty() && pollId == id)
            matched = int(lines.size()) - 1;
    }
    return lines;
}

// The form field kinds whose width the menu sets; the others size themselves.
bool HasSettableWidth(const QString &type)
{
    // The list is built once, at the first call. The comparison is case-sensitive, so a stored
    // type has to be spelt exactly as here for its width to be written.
    static const QStringList kinds{u"input"_s, u"color"_s, u"file"_s, u"range"_s, u"popuplist"_s};
    return kinds.contains(type);
}

} // namespace

// Ties the widgets of these panels to their handlers. Each connection adds up if made again, so a
// second call on the same object would run the handlers twice for one change.
void TQxFrameBrick::ConnectObjectOptions()
{
    ConnectRatingsOptions();

    connect(cbxPolls, &QComboBox::currentIndexChanged, this, [this] { cbxPollsChange(); });
    // The cast is unchecked: cbxPolls has to be created as a TQxDrawnComboBox. Drawing is taken
    // over because the item texts carry the poll's id in front of its name, and the user should
    // see the name alone.
    static_cast<TQxDrawnComboBox *>(cbxPolls)->SetDrawItem(
        [this](QPainter *painter, int index, const QRect &rect, bool selected) {
            cbxPollsDrawItem(painter, index, rect, selected);
        },
        kIconSize + 4);
    connect(btnConfigureISPoll, &QToolButton::clicked, this,
            [this] { btnConfigureISPollClick(btnConfigureISPoll); });
    // The link names in this text, "fake" and "clear", are the strings htmlPollFakeVoteAnchorClick
    // compares with. Renaming one here without the other makes the link do nothing.
    htmlPollFakeVote->SetText(u"<b>"_s + _("Webmaster options:") + u"</b><br><a:fake>"_s +
                              _("Always show me the poll results") + u"</a><br><a:clear>"_s +
                              _("Clear my previous vote and see the poll online") + u"</a>"_s);
    connect(htmlPollFakeVote, &TDzHTMLText::LinkClicked, this,
            [this](const QString &link) { htmlPollFakeVoteAnchorClick(link); });
    connect(btnConfigureISML, &QToolButton::clicked, this,
            [this] { btnConfigureISMLClick(btnConfigureISML); });
    connect(btnConfigureISBlog, &QToolButton::clicked, this, [this] { btnConfigureISBlogClick(); });

    const std::pair<QCheckBox *, void (TQxFrameBrick::*)()> tableChecks[] = {
        {chkTableTopH, &TQxFrameBrick::mnuShowTopHeaderClick},
        {chkTableLeftH, &TQxFrameBrick::mnuShowLeftHeaderClick},
        {chkTableShowBorder, &TQxFrameBrick::mnuShowBorderClick},
        {chkTableShowZebra, &TQxFrameBrick::mnuShowZebraClick}};
    // The toggled signal also fires when code sets the box, not just on a user's click, so these
    // handlers must cope with being called while the panel is filled.
    for (const auto &[check, handler] : tableChecks)
        connect(check, &QCheckBox::toggled, this, [this, handler] { (this->*handler)(); });
    for (QSpinBox *size : {updTableCols, updTableRows})
        connect(size, &QSpinBox::valueChanged, this, [this] { edtTableColsChange(); });

    // Each action passes itself as the sender, since the shared handler reads the chosen width
    // from the action's object name. Actions added to the menu after this loop are not connected.
    for (QAction *action : popParaFormWidth->actions())
        connect(action, &QAction::triggered, this,
                [this, action] { mnuWidthXXLargeClick(action); });
    connect(edtTF, &QLineEdit::textChanged, this, [this] { edtTFChange(); });
    connect(btnTFValidate, &QAbstractButton::clicked, this, [this] { btnTFValidateClick(); });
}

// Poll

void TQxFrameBrick::cbxPollsChange()
{
    // The index is -1 while the box is empty or being cleared; there is no poll to store then.
    const int index = cbxPolls->currentIndex();
    if (index < 0)
        return;
    EditValue(
        [this, index] {
            QxSettings::Write(FBrickVal, kRowPoll_Uid, GetHashPrefix(cbxPolls->itemText(index)));
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxPollsDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                     bool bSelected)
{
    // The draw function can be asked for an item that is not there, such as index -1 for an empty
    // box.
    if (Index < 0 || Index >= cbxPolls->count())
        return;
    const QPalette palette = cbxPolls->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    painter->setPen(palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(Rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      RemoveHashPrefix(cbxPolls->itemText(Index)));
}

// Opens the poll dialog and then brings the box and the paragraph in line with the polls the site
// has left. There are three outcomes: the paragraph's poll still exists, it is gone but others
// remain, or no poll remains at all.
void TQxFrameBrick::btnConfigureISPollClick(QObject *Sender)
{
    if (!FTopic || !FTopic->FParentSite)
        return;
    TQxSite &site = *FTopic->FParentSite;
    TQxDialogISPollConfigArgs args;
    args.AOwner = this;
    // With nothing selected the index is -1, and the dialog is given 0 instead.
    args.APollIndex = qMax(0, cbxPolls->currentIndex());
    // Opened by the program rather than the user's button, the dialog can only be confirmed.
    args.AConfirmOnly = Sender == nullptr;
    if (!OpenDialogISPollConfig(args).IsOK())
        return;

    int matched = -1;
    {
        // Clearing and refilling the box moves its current index and so fires its change signal.
        // FUpdating marks these changes as the program's own, and the inner block ends the marking
        // before the outcome is handled.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        const QString uid = FBrickVal ? QxSettings::Get(FBrickVal, kRowPoll_Uid) : QString();
        cbxPolls->clear();
        cbxPolls->addItems(PollLines(site, uid, matched));
        // The paragraph's poll is selected if it was found, otherwise the first one, and -1 if the
        // list is empty. With three polls and the stored id on the second line, matched is 1 and
        // that line is selected.
        cbxPolls->setCurrentIndex(matched >= 0 ? matched : (cbxPolls->count() > 0 ? 0 : -1));
    }
    if (matched < 0 && cbxPolls->count() == 0) {
        // Every poll is gone: the service goes off and the paragraph loses its poll.
        site.SetUseISPoll(false);
        if (FBrickVal) {
            FTopic->BrickVal_SetFieldUsed(FBrickVal, u"poll"_s, false, false);
            FBrickVal->DeleteTag(QxSettings::StoredPath(kRowPoll_Uid));
            FTopic->SetModified(true);
        }
        {
            // Entry 0 is selected under FUpdating, so the steps that go with leaving the poll are
            // done by hand below: the current object is reset, the layout updated and the poll
            // panel hidden.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            cbxParaObj->setCurrentIndex(0);
        }
        FCurrentAdditionalObject = 0;
        ShowBrickLayout(false);
        cpParaPoll->hide();
        if (FBrickVal && FTopic->GetType() != u"album"_s)
            cpParaAddObject->show();
    } else if (matched < 0 && Sender) {
        // The paragraph's poll was deleted: it shows the first one.
        cbxPollsChange();
    }
    if (Sender)
        RefreshParagObject();
}

// Builds the address of the site's poll script for the selected poll and opens it. "fake" asks for
// the results view and "clear" for the removal of the earlier vote; other link names are ignored.
void TQxFrameBrick::htmlPollFakeVoteAnchorClick(const QString &link)
{
    const int index = cbxPolls->currentIndex();
    if (FUpdating || !FTopic || !FTopic->FParentSite || index < 0)
        return;
    QString query;
    if (link == u"fake"_s)
        query = u"view=1&uid="_s;
    else if (link == u"clear"_s)
        query = u"clear=1&uid="_s;
    else
        return;
    const QString site = FTopic->FParentSite->GetAbsoluteURL();
    // The script runs on the published site, so without a site address there is nothing to open
    // and the user is told why.
    if (site.isEmpty()) {
        qxMessageDlg(_("Your website needs to be published."), mtCustom, TQxMsgDlgButtons::OK);
        return;
    }
    // The poll's id is data of the site: it stays the value of its parameter.
    const QString id =
        QString::fromLatin1(QUrl::toPercentEncoding(GetHashPrefix(cbxPolls->itemText(index))));
    const QString address = site + u'/' + kPollScript + query + id;
    const QString scheme = QUrl(address).scheme().toLower();
    // The site address is a setting and may hold something else than a web address. Whatever has
    // no http or https scheme is logged, cut to 200 characters, instead of being handed to the
    // system.
    if (scheme != u"http"_s && scheme != u"https"_s) {
        LogEvent(u"The poll address is no web address and was not opened: "_s + address.left(200));
        return;
    }
    // When FOpenUrl is set it takes the address in place of the system's own opener.
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Mailing list and comments

void TQxFrameBrick::btnConfigureISMLClick(QObject *)
{
    if (!FTopic || !FTopic->FParentSite)
        return;
    TQxDialogIServMLConfigArgs args;
    args.AOwner = this;
    const TQxDialogIServMLConfigResult result = OpenDialogIServMLConfig(args);
    if (!result.IsOK())
        return;
    // The service chosen in the dialog is the one the form subscribes to.
    TQxSite &site = *FTopic->FParentSite;
    // Both setters are called with opposite values, so choosing one service also switches the
    // other off.
    site.SetUseISMailingList(!result.rbtLetrixMailing);
    site.SetIsLetrixUsed(result.rbtLetrixMailing);
    RefreshParagObject();
    Load();
}

// After the dialog is confirmed, writes the comments service's files where the design page looks
// for them and reloads that page. A failed generation is logged, and the reload still takes place.
void TQxFrameBrick::btnConfigureISBlogClick()
{
    if (!FTopic || !FTopic->FParentSite)
        return;
    TQxDialogIServBlogConfigArgs args;
    args.AOwner = this;
    if (!OpenDialogIServBlogConfig(args).IsOK())
        return;
    TQxSite &site = *FTopic->FParentSite;
    try {
        // The design page asks the design folder for the service's scripts.
        const QScopedValueRollback<QString> output(site.FDirOutput, site.FDirOutputDesign);
        TQxGenerationScope gen(site);
        IS_BlogGenerateFiles(*gen);
    } catch (const std::exception &error) {
        LogEvent(u"The comments service files could not be generated: "_s +
                 QString::fromLocal8Bit(error.what()));
    }
    if (FView)
        FView->Reload();
}

// Table

namespace {

// Shared by the four table check boxes, which differ just in the row they write. The first lambda
// captures the parameters by reference, so EditValue has to run it before returning.
void WriteTableValue(TQxFrameBrick &f, const QxSettings::TRow<QxSettings::TKind::Bool> &row,
                     const QCheckBox *check)
{
    f.EditValue([&] { QxSettings::Write(f.FBrickVal, row, check->isChecked()); },
                [&f] { f.RefreshParagObject(); });
}

} // namespace

void TQxFrameBrick::mnuShowTopHeaderClick()
{
    WriteTableValue(*this, kRowTable_TopHeader, chkTableTopH);
}

void TQxFrameBrick::mnuShowLeftHeaderClick()
{
    WriteTableValue(*this, kRowTable_LeftHeader, chkTableLeftH);
}

void TQxFrameBrick::mnuShowBorderClick()
{
    WriteTableValue(*this, kRowTable_ShowBorder, chkTableShowBorder);
}

void TQxFrameBrick::mnuShowZebraClick()
{
    WriteTableValue(*this, kRowTable_ShowZebra, chkTableShowZebra);
}

// Serves both spin boxes. Columns and rows are written together whichever of them changed, so the
// paragraph holds the pair the panel shows.
void TQxFrameBrick::edtTableColsChange()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowTable_Columns, updTableCols->value());
            QxSettings::Write(FBrickVal, kRowTable_Rows, updTableRows->value());
        },
        [this] { RefreshParagObject(); });
}

// Form field width

void TQxFrameBrick::mnuWidthXXLargeClick(QObject *Sender)
{
    if (!FTopic || !FBrickVal)
        return;
    static const std::pair<const char16_t *, const char16_t *> kModes[] = {
        {u"mnuParaFormWidthXLarge", u"xlarge"},
        {u"mnuParaFormWidthLarge", u"large"},
        {u"mnuParaFormWidthNormal", u"normal"},
        {u"mnuParaFormWidthSmall", u"small"},
        {u"mnuParaFormWidthMini", u"mini"}};
    // The widest mode is the starting value and has no entry in the table: a null sender or an
    // unlisted name ends up as "xxlarge", while "mnuParaFormWidthSmall" gives "small".
    QString mode = u"xxlarge"_s;
    const QString entry = Sender ? Sender->objectName() : QString();
    for (const auto &[name, value] : kModes)
        if (entry == QStringView(name))
            mode = QString::fromUtf16(value);
    const TXMLTag *fields = std::as_const(*FBrickVal).FindTag(u"form.formfields"_s);
    if (fields)
        for (TXMLTag *field : fields->FindTags(u"formfield"_s))
            if (HasSettableWidth(QxSettings::Get(field, kRowForm_FieldType)))
                QxSettings::Write(field, kRowForm_FieldWidthMode, mode);
    FTopic->SetModified(true);
    RefreshParagObject();
}

// Page file name

void TQxFrameBrick::edtTFChange()
{
    // Putting the web-safe text back changes the box again.
    if (FUpdating || FTFChanging)
        return;
    const QScopedValueRollback<bool> changing(FTFChanging, true);
    btnTFValidate->setEnabled(true);
    const QString text = edtTF->text();
    // Capitals fold like small letters: "Été" is "ete", not "te".
    const QString safe = MakeWebSafeName(text.toLower(), GetUILanguage());
    if (safe != text) {
        // setText moves the caret to the end, so its place is saved and set again. The cleaned
        // text can be shorter: a caret at 8 in a text now 6 long is put at 6.
        const int caret = edtTF->cursorPosition();
        edtTF->setText(safe);
        edtTF->setCursorPosition(qMin(caret, int(safe.size())));
    }
    // Red until validated: nothing is stored yet.
    if (!safe.isEmpty()) {
        QPalette colours = edtTF->palette();
        colours.setColor(QPalette::Text, QColor(255, 0, 0));
        edtTF->setPalette(colours);
    }
}

// Checks the typed name and stores it for the item. A rejected name leaves the button enabled and
// the text red, so the user can correct it and try again.
void TQxFrameBrick::btnTFValidateClick()
{
    if (FUpdating || !FTopic || !FItem)
        return;
    const QString name = edtTF->text().trimmed();
    // An empty name skips the check and is stored as it is, which is how a name given earlier is
    // removed.
    if (!name.isEmpty()) {
        const QString error = FTopic->IsTopicHTMLFilenameValid(name);
        if (!error.isEmpty()) {
            qxMessageDlg(error, mtWarning, TQxMsgDlgButtons::OK);
            return;
        }
    }
    FTopic->Item_SetMeta(FItem, u"filename"_s, name);
    btnTFValidate->setEnabled(false);
    // An empty palette drops the red set by edtTFChange and lets the box take its inherited
    // colours again.
    edtTF->setPalette(QPalette());
    FTopic->SetModified(true);
    UpdateSEOHints();
}

// Chart and countdown panels

void TQxFrameBrick::UpdateChartEnablers()
{
    const int type = cbxChartType->currentIndex();
    const bool line = type == 0, bar = type == 1, radar = type == 2;
    chkChartScaleZero->setVisible(line || bar);
    chkChartCurveLine->setVisible(line);
    chkChartFillColor->setVisible(line);
    chkChartDot->setVisible(line || radar);
}

// Fits the countdown panel to its style and its end action. It reads just the widgets, so it has
// to run after they have been given their values.
void TQxFrameBrick::UpdateCountdownEnablers()
{
    const bool circle = cbxCountdownStyle->currentIndex() == 1;
    const std::pair<QCheckBox *, TNKColorBox *> units[] = {
        {chkCountdownDays, clrCountdownDays},
        {chkCountdownHours, clrCountdownHours},
        {chkCountdownMinutes, clrCountdownMinutes},
        {chkCountdownSeconds, clrCountdownSeconds}};
    // A unit's colour counts only in the circle style and only if the unit is shown: with the
    // circle chosen and hours unchecked, the hours colour stays disabled.
    for (const auto &[unit, colour] : units)
        colour->setEnabled(circle && unit->isChecked());
    lblCountDownCircleBkColor->setVisible(circle);
    clrCountdownCircleBkColor->setVisible(circle);
    // One label serves two edit boxes, of which one is visible at a time: the address box for a
    // redirect, the text box otherwise.
    const bool redirect = rbtCountdownRedirect->isChecked();
    lblCountdownEndLabel->setText(redirect ? _("URL (web address)")
                                           : _("Text to display once the event has occurred"));
    edtCountdownRedirectURL->setVisible(redirect);
    edtCountdownEndLabel->setVisible(!redirect);
}
