/*
 * Builds and runs the site optimizer page: a summary sheet with one row per check, a detail sheet
 * for the row that was clicked, and a count badge beside the side-menu entry.
 * RefreshOptimizerChecks asks BuildOptimizerRows for the rows of the current site and turns each
 * into widgets through AddRow; clicking a row's link goes to OnMoreOptimization, which fills the
 * detail sheet, from where a double click or the button jumps to another frame. Row ids, states,
 * hints and the issue count live in the dynamic properties "Tag" and "Hint" of the widgets, so
 * those widgets are the page's working state. Navigation, time and dialogs go through replaceable
 * function members. Handlers look up the current site on each call and do nothing when there is
 * none.
 */
#include "steps/publish/fqxOptimizerPage.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "app/uqxMainServicesUI.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "steps/forms/fqxDialogAddLanguage.h"
#include "steps/publish/uqxOptimizerRows.h"
#include "steps/uqxSideMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives null when the services object is not the main form, so callers must test the result before
// using it.
TQxMainForm *MainWindow()
{
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

// A null object and a missing property both read as 0, so 0 cannot tell "no tag" from a real tag
// of 0.
int Tag(const QObject *o)
{
    return o ? o->property("Tag").toInt() : 0;
}

QString Hint(const QObject *o)
{
    return o ? o->property("Hint").toString() : QString();
}

QString Escaped(QString text)
{
    // The ampersand has to be replaced first: done last, it would escape again the ampersands that
    // the other two replacements have just inserted.
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

// The caption of a reminder item: what stands before its "=".
QString Caption(const QString &item)
{
    // An item without "=" comes back whole.
    return item.section(u'=', 0, 0);
}

} // namespace

// Both pointers must be valid, as they are dereferenced here. The tab owns this object and the
// page's widgets, while the badge labels belong to the menu side. FClock, FGotoFrame,
// FSelectLanguage and FPickLanguage get defaults below and are later called without a test, so a
// replacement must not be empty; FOpenDeadLinks, FOptimizePictures and FSaveReport get no default
// here and are tested before use.
TQxOptimizerPage::TQxOptimizerPage(QWidget *tab, QToolButton *menuEntry, const bool &updating)
    : QObject(tab)
    , FUpdating(updating)
    , FMenuEntry(menuEntry)
{
    setObjectName(u"TQxOptimizerPage"_s);
    FClock = [] { return Now(); };
    FGotoFrame = [](int frame, int tag) {
        if (TQxMainForm *main = MainWindow())
            main->GotoFrame(frame, tag);
    };
    // Returns false, leaving the language box as it is, when there is no main form or the code is
    // not in its list.
    FSelectLanguage = [](const QString &code) {
        TQxMainForm *main = MainWindow();
        const int index = main ? GetLangIndex(main->cbxLangs, code) : -1;
        if (index < 0)
            return false;
        main->cbxLangs->setCurrentIndex(index);
        return true;
    };
    // Writes the chosen code only when the dialog is accepted; on cancel the caller's string keeps
    // its value, which lbxOptTopicsWarningsDblClick relies on.
    FPickLanguage = [tab](const QString &codes, const QString &topicName, QString &code) {
        TQxDialogAddLanguage picker(tab, codes, topicName, QString());
        if (ExecModal(picker) != QDialog::Accepted)
            return false;
        code = picker.SelectedCode();
        return true;
    };

    // The tab should have a vertical box layout or none at all, since Qt will not install a second
    // layout on a widget that already has one.
    auto *page = qobject_cast<QVBoxLayout *>(tab->layout());
    if (!page)
        page = new QVBoxLayout(tab);
    auto *intro = new QHBoxLayout;
    lblOptimIntro = new QLabel(_("The site optimizer checks your website for the points that "
                                 "Internet search engines and visitors value."),
                               tab);
    lblOptimIntro->setObjectName(u"lblOptimIntro"_s);
    lblOptimIntro->setWordWrap(true);
    lblOptSiteOptimized = new QLabel(_("Your website seems to be fully optimized !"), tab);
    lblOptSiteOptimized->setObjectName(u"lblOptSiteOptimized"_s);
    intro->addWidget(lblOptimIntro, 1);
    intro->addWidget(lblOptSiteOptimized);
    btnSaveOptReport = new QPushButton(_("Save report..."), tab);
    btnSaveOptReport->setObjectName(u"btnSaveOptReport"_s);
    connect(btnSaveOptReport, &QPushButton::clicked, this,
            &TQxOptimizerPage::btnSaveOptReportClick);
    intro->addWidget(btnSaveOptReport);
    page->addLayout(intro);

    pgcOTtests = new QStackedWidget(tab);
    pgcOTtests->setObjectName(u"pgcOTtests"_s);
    page->addWidget(pgcOTtests, 1);
    tabOTMainTests = new QWidget(pgcOTtests);
    tabOTMainTests->setObjectName(u"tabOTMainTests"_s);
    tabOTDeadLinks = new QWidget(pgcOTtests);
    tabOTDeadLinks->setObjectName(u"tabOTDeadLinks"_s);
    // The order of adding fixes the page indexes: RefreshOptimizerChecks selects index 0 to show
    // the main tests.
    pgcOTtests->addWidget(tabOTMainTests);
    pgcOTtests->addWidget(tabOTDeadLinks);
    auto *mainTests = new QVBoxLayout(tabOTMainTests);
    mainTests->setContentsMargins(0, 0, 0, 0);
    pgcOptimTools = new QStackedWidget(tabOTMainTests);
    pgcOptimTools->setObjectName(u"pgcOptimTools"_s);
    mainTests->addWidget(pgcOptimTools);

    // The summary sheet.
    tabOTSummary = new QWidget(pgcOptimTools);
    tabOTSummary->setObjectName(u"tabOTSummary"_s);
    auto *summary = new QVBoxLayout(tabOTSummary);
    NKLabel1 = new QLabel(_("Options"), tabOTSummary);
    NKLabel1->setObjectName(u"NKLabel1"_s);
    QFont bold = NKLabel1->font();
    bold.setBold(true);
    NKLabel1->setFont(bold);
    summary->addWidget(NKLabel1);
    // Connects clicked rather than toggled, so setting a box from code, as LoadFilters does, does
    // not run the handler; only a user's click does.
    const auto filter = [this, summary](QCheckBox *&box, const char *name, const QString &text,
                                        void (TQxOptimizerPage::*click)()) {
        box = new QCheckBox(text, tabOTSummary);
        box->setObjectName(QLatin1StringView(name));
        connect(box, &QCheckBox::clicked, this, click);
        summary->addWidget(box);
    };
    filter(chkOptimIgnoreNotPublishedTopics, "chkOptimIgnoreNotPublishedTopics",
           _("Ignore topics that are not published"),
           &TQxOptimizerPage::chkOptimIgnoreNotPublishedTopicsClick);
    filter(chkOptimIgnoreNotSEOtopics, "chkOptimIgnoreNotSEOtopics",
           _("Ignore topics hidden from search engines"),
           &TQxOptimizerPage::chkOptimIgnoreNotSEOtopicsClick);
    filter(chkOptimIgnoreWarnings, "chkOptimIgnoreWarnings",
           _("Do not count the advice of lesser importance"),
           &TQxOptimizerPage::chkOptimIgnoreWarningsClick);
    lylSiteOptim = new QLabel(_("Website Optimizer"), tabOTSummary);
    lylSiteOptim->setObjectName(u"lylSiteOptim"_s);
    lylSiteOptim->setFont(bold);
    summary->addWidget(lylSiteOptim);
    sbxOptimList = new QScrollArea(tabOTSummary);
    sbxOptimList->setObjectName(u"sbxOptimList"_s);
    sbxOptimList->setWidgetResizable(true);
    summary->addWidget(sbxOptimList, 1);
    // Must be added before the warnings sheet: index 0 is what the refresh and the Back button use
    // to return to the summary.
    pgcOptimTools->addWidget(tabOTSummary);

    // The warnings sheet.
    tabOptTopicsWarnings = new QWidget(pgcOptimTools);
    tabOptTopicsWarnings->setObjectName(u"tabOptTopicsWarnings"_s);
    auto *warnings = new QVBoxLayout(tabOptTopicsWarnings);
    lblOptTopicsWarningsIntro = new QLabel(tabOptTopicsWarnings);
    lblOptTopicsWarningsIntro->setObjectName(u"lblOptTopicsWarningsIntro"_s);
    lblOptTopicsWarningsIntro->setWordWrap(true);
    lblOptTopicsWarningsIntro->setTextFormat(Qt::RichText);
    lblOptTopicsWarningsIntro->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // QLabel does not open external links by itself unless told to, so the addresses in the intro
    // text are passed on here.
    connect(lblOptTopicsWarningsIntro, &QLabel::linkActivated, this,
            [](const QString &address) { ShellOpenURL(address); });
    warnings->addWidget(lblOptTopicsWarningsIntro);
    // The lines are drawn as plain text: a topic's name never becomes markup.
    lbxOptTopicsWarnings = new QListWidget(tabOptTopicsWarnings);
    lbxOptTopicsWarnings->setObjectName(u"lbxOptTopicsWarnings"_s);
    lbxOptTopicsWarnings->setUniformItemSizes(true);
    connect(lbxOptTopicsWarnings, &QListWidget::itemDoubleClicked, this,
            [this] { lbxOptTopicsWarningsDblClick(); });
    warnings->addWidget(lbxOptTopicsWarnings, 1);
    mmoOptimLog = new QPlainTextEdit(tabOptTopicsWarnings);
    mmoOptimLog->setObjectName(u"mmoOptimLog"_s);
    mmoOptimLog->setReadOnly(true);
    mmoOptimLog->hide();
    warnings->addWidget(mmoOptimLog, 1);
    auto *buttons = new QHBoxLayout;
    btnOptTopicsWarningsBack = new QPushButton(_("< Back"), tabOptTopicsWarnings);
    btnOptTopicsWarningsBack->setObjectName(u"btnOptTopicsWarningsBack"_s);
    connect(btnOptTopicsWarningsBack, &QPushButton::clicked, this,
            &TQxOptimizerPage::btnOptTopicsWarningsBackClick);
    btnGotoStep =
        new QPushButton(ProgramIcon(u"pencil-outline"_s), QString(), tabOptTopicsWarnings);
    btnGotoStep->setObjectName(u"btnGotoStep"_s);
    btnGotoStep->setFlat(true);
    connect(btnGotoStep, &QPushButton::clicked, this, &TQxOptimizerPage::btnGotoStepClick);
    buttons->addWidget(btnOptTopicsWarningsBack);
    buttons->addWidget(btnGotoStep);
    buttons->addStretch();
    warnings->addLayout(buttons);
    warnings->addStretch();
    pgcOptimTools->addWidget(tabOptTopicsWarnings);

    // The badge sits on the side-menu entry, right of its caption.
    QWidget *menu = menuEntry->parentWidget() ? menuEntry->parentWidget() : menuEntry;
    imgOptimToolAlert = new QLabel(menu);
    imgOptimToolAlert->setObjectName(u"imgOptimToolAlert"_s);
    // A red disc that the count stands on.
    imgOptimToolAlert->setStyleSheet(u"background: #d32f2f; border-radius: 11px;"_s);
    imgOptimToolAlert->setToolTip(
        _("Your site may not be fully optimized, please check the advice"));
    // The corner radius of 11 set above is half of this side, which makes the square a circle;
    // change both together.
    imgOptimToolAlert->resize(22, 22);
    imgOptimToolAlert->hide();
    lylOptimToolAlert = new QLabel(menu);
    lylOptimToolAlert->setObjectName(u"lylOptimToolAlert"_s);
    lylOptimToolAlert->setAlignment(Qt::AlignCenter);
    lylOptimToolAlert->setStyleSheet(u"color: white; font-weight: bold;"_s);
    // This property holds the current number of issues. SetOptimRowState adds to it, so it needs a
    // defined start.
    lylOptimToolAlert->setProperty("Tag", 0);
    lylOptimToolAlert->hide();
    PlaceBadge();
}

// May be null; callers have to check before they use it.
TQxSite *TQxOptimizerPage::Site() const
{
    return QxMainServices().FCurrentSite;
}

// Copies the site's three filter settings into the boxes without saving anything back or
// rebuilding the rows. Without a site the boxes keep their last state.
void TQxOptimizerPage::LoadFilters()
{
    const TQxSite *site = Site();
    if (!site)
        return;
    chkOptimIgnoreNotPublishedTopics->setChecked(site->OptimTopicsNotPublished());
    chkOptimIgnoreNotSEOtopics->setChecked(site->OptimTopicsNotSEO());
    chkOptimIgnoreWarnings->setChecked(site->OptimIgnoreWarnings());
}

void TQxOptimizerPage::SetStateIcon(QLabel *image, int state)
{
    // The state is kept on the image itself, because SetOptimRowState later compares it with the
    // new one to correct the badge.
    image->setProperty("Tag", state);
    image->setPixmap(ProgramIcon(OptimStateIcon(state)).pixmap(26, 26));
    image->setToolTip(OptimStateIcon(state));
}

// Appends one row to the list under construction. FRowsHost and FRows must already exist and a
// site must be current, because the reminder parts below use the site without a test;
// RefreshOptimizerChecks ensures both.
void TQxOptimizerPage::AddRow(int id, const QString &name, int state, const QString &hint,
                              bool clickable)
{
    auto *row = new QWidget(FRowsHost);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 1, 4, 1);
    auto *image = new QLabel(row);
    image->setFixedSize(26, 26);
    // These two rows can change state without a rebuild, so their images get a name by which
    // SetOptimRowState finds them.
    if (id == 12 || id == 17)
        image->setObjectName(u"imgOptState"_s + QString::number(id));
    SetStateIcon(image, state);
    line->addWidget(image);
    auto *label = new QLabel(row);
    label->setProperty("Tag", id);
    label->setTextFormat(Qt::RichText);
    // Keeps the unescaped name, from which SetOptimRowState rebuilds the caption with or without a
    // link.
    label->setProperty("plain", name);
    if (clickable) {
        label->setObjectName(u"lblOptName"_s + QString::number(id));
        label->setProperty("Hint", hint);
        // The address is a dummy: it makes the text a link, so that a click raises linkActivated,
        // and the handler identifies the row by the label's properties instead.
        label->setText(u"<a href=\"#\">"_s + Escaped(name) + u"</a>"_s);
        label->setToolTip(hint);
        connect(label, &QLabel::linkActivated, this, [this, label] { OnMoreOptimization(label); });
    } else {
        label->setText(Escaped(name));
    }
    line->addWidget(label);
    // These pointers die with the row widgets, which is why the list is cleared on each rebuild.
    FchkIServices.append(label);
    const TQxSite *site = Site();
    const auto reminder = [&](const QString &caption, const QStringList &items,
                              const QString &value) {
        line->addSpacing(12);
        line->addWidget(new QLabel(caption + u':', row));
        auto *box = new QComboBox(row);
        box->setObjectName(u"cbxOptRemindFreq"_s + QString::number(id));
        box->setProperty("Tag", id);
        // The box shows the caption but stores the whole item as data. An item "A=b" is shown as
        // A, and cbxOptRemindFreqChange later takes b from the stored text.
        for (const QString &item : items)
            box->addItem(Caption(item), item);
        // Selected before the signal is connected; the other way round, building the row would
        // already count as a change and write to the site.
        box->setCurrentIndex(ReminderItemIndex(items, value));
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box] { cbxOptRemindFreqChange(box); });
        line->addWidget(box);
    };
    // The dead-link row offers its reminder only while it is clickable and its state is unknown or
    // satisfied; the age is left out when there is none to show.
    if (id == 12 && clickable && (state == osUnknown || state == osSatisfied)) {
        reminder(_("Reminder frequency"), DeadLinkFrequencyItems(), site->OptimDeadLinkFrequency());
        if (const QString age = GetDeadLinkCheckAge(); !age.isEmpty()) {
            auto *last = new QLabel(_("Last verification") + u": "_s + age, row);
            last->setObjectName(u"lblOptLastVerificationTime"_s + QString::number(id));
            line->addWidget(last);
        }
    }
    if (id == 17 && site->UseSSL())
        reminder(_("Reminder before SSL certificate expiration"), SSLWarningItems(),
                 QString::number(site->OptimSSLExpWarningDays()));
    line->addStretch();
    // The last entry of the layout is the stretch that keeps the rows at the top, so a row goes in
    // just before it: with the stretch alone the count is 1 and the row lands at 0, the next one
    // at 1.
    FRows->insertWidget(FRows->count() - 1, row);
    ++FRowCount;
}

// Returns to the summary sheet in either case, but recreates the rows only when bRebuild is set
// and there is a site. A rebuild deletes the row widgets, so it must not be started from a signal
// of one of them.
void TQxOptimizerPage::RefreshOptimizerChecks(bool bRebuild)
{
    pgcOTtests->setCurrentIndex(0);
    pgcOptimTools->setCurrentIndex(0);
    TQxSite *site = Site();
    if (bRebuild && site) {
        // Override cursors stack up in Qt, so this call needs its matching restore below; a return
        // added in between would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TQxOptimRows rows = BuildOptimizerRows(*site, FClock());
        sbxOptimList->verticalScrollBar()->setValue(0);
        // takeWidget hands ownership to the caller, so the old rows have to be deleted here. On
        // the first run it returns null, which delete accepts.
        delete sbxOptimList->takeWidget();
        FchkIServices.clear();
        FRowCount = 0;
        FRowsHost = new QWidget;
        FRows = new QVBoxLayout(FRowsHost);
        FRows->setSpacing(2);
        // Has to be there before the first AddRow, which inserts at count minus one.
        FRows->addStretch();
        for (const TQxOptimRow &row : rows.Rows)
            AddRow(row.Id, row.Name, row.State, row.Hint, row.Clickable);
        sbxOptimList->setWidget(FRowsHost);
        // Replaces the count outright, whereas SetOptimRowState corrects it by one at a time.
        SetBadge(rows.Issues);
        lblOptSiteOptimized->setVisible(rows.Issues == 0);
        lylSiteOptim->setText(rows.Issues == 0 ? _("Website Optimizer")
                                               : imgOptimToolAlert->toolTip());
        QApplication::restoreOverrideCursor();
    }
    PlaceBadge();
}

// Stores the count, updates the caption and shows the red disc only for a count above 0.
void TQxOptimizerPage::SetBadge(int issues)
{
    lylOptimToolAlert->setProperty("Tag", issues);
    lylOptimToolAlert->setText(OptimBadgeCaption(issues));
    imgOptimToolAlert->setVisible(issues > 0);
    PlaceBadge();
    // Again once the side menu is laid out.
    QTimer::singleShot(0, this, [this] { PlaceBadge(); });
}

void TQxOptimizerPage::PlaceBadge()
{
    PlaceSideMenuBadge(FMenuEntry, imgOptimToolAlert, lylOptimToolAlert);
}

// Updates row 12 or 17 in place and corrects the badge to match. A negative state means that it is
// to be worked out from the site now; for an id other than 12 that is the SSL check.
void TQxOptimizerPage::SetOptimRowState(int id, int state)
{
    if (state < 0)
        state = id == 12 ? ([this] {
            bool passed = false;
            return GetDeadLinkCheckState(passed);
        }())
                         : GetSSLCheckState();
    // There is no such image before the first rebuild or when the list lacks the row; then the
    // badge stays as it is too.
    auto *image = sbxOptimList->findChild<QLabel *>(u"imgOptState"_s + QString::number(id));
    if (!image)
        return;
    // Must be read before SetStateIcon, which overwrites the stored state.
    const int old = Tag(image);
    SetStateIcon(image, state);
    // Every state but satisfied counts as one issue. With a badge of 3, a row going from satisfied
    // to unknown gives 4, and back again gives 3; a change between two unsatisfied states leaves
    // the count alone.
    int delta = 0;
    if (state == osSatisfied && old != osSatisfied)
        delta = -1;
    else if (state != osSatisfied && old == osSatisfied)
        delta = 1;
    if (auto *label = sbxOptimList->findChild<QLabel *>(u"lblOptName"_s + QString::number(id))) {
        const QString hint = Hint(label);
        const qsizetype br = hint.indexOf(u"<br>"_s);
        const QString name = label->property("plain").toString();
        // The name stays a link only if the hint has text after its first break tag, which is 4
        // characters long. For a 5-character heading that ends in the tag, 5 + 4 equals the size
        // of 9, so the name becomes plain text.
        if (br >= 0 && br + 4 < hint.size())
            label->setText(u"<a href=\"#\">"_s + Escaped(name) + u"</a>"_s);
        else
            label->setText(Escaped(name));
    }
    if (delta != 0)
        SetBadge(Tag(lylOptimToolAlert) + delta);
}

// Reads the row's id and hint from the clicked label and fills the detail sheet from what
// OptimizerDetail makes of them. With FOpenDeadLinks set, row 12 leaves early and the sheet is not
// touched.
void TQxOptimizerPage::OnMoreOptimization(QObject *Sender)
{
    const int id = Tag(Sender);
    const QString hint = Hint(Sender);
    // The dead-link row opens its page with the links its hint lists after the heading.
    if (id == 12 && FOpenDeadLinks) {
        const qsizetype br = hint.indexOf(u"<br>"_s);
        // Skips the 4 characters of the break tag; a hint without one passes an empty list.
        FOpenDeadLinks(br < 0 ? QString() : hint.mid(br + 4));
        return;
    }
    const TQxOptimDetail d = OptimizerDetail(id, hint);
    btnGotoStep->setProperty("Tag", d.Tag);
    // Tag 100000 stands for the picture action instead of a frame, so without FOptimizePictures
    // the button would do nothing and is hidden.
    btnGotoStep->setVisible(d.ButtonVisible && (d.Tag != 100000 || FOptimizePictures));
    btnGotoStep->setText(d.ButtonCaption);
    lblOptTopicsWarningsIntro->setText(d.Intro);
    lbxOptTopicsWarnings->clear();
    lbxOptTopicsWarnings->setVisible(d.ListForm);
    if (d.ListForm) {
        const TQxSite *site = Site();
        for (const QString &line : d.Lines) {
            auto *item = new QListWidgetItem(site ? TopicWarningText(*site, line) : line,
                                             lbxOptTopicsWarnings);
            // The item shows a readable text, but the double click has to parse the topic's id out
            // of the raw line, so that is kept alongside.
            item->setData(Qt::UserRole, line);
        }
    }
    pgcOptimTools->setCurrentWidget(tabOptTopicsWarnings);
    tabOptTopicsWarningsShow();
}

QString TQxOptimizerPage::GetTopicWarningsIntro(int id) const
{
    return TopicWarningsIntro(id);
}

// Without a site the result is unknown and bPassed is not written, so the caller should initialise
// it.
int TQxOptimizerPage::GetDeadLinkCheckState(bool &bPassed) const
{
    const TQxSite *site = Site();
    return site ? DeadLinkCheckState(*site, FClock(), &bPassed) : osUnknown;
}

int TQxOptimizerPage::GetSSLCheckState() const
{
    const TQxSite *site = Site();
    // No site counts as satisfied here, unlike the dead-link check, which then reports unknown.
    return site ? SSLCheckState(*site, FClock()) : osSatisfied;
}

QString TQxOptimizerPage::GetDeadLinkCheckAge() const
{
    const TQxSite *site = Site();
    return site ? DeadLinkCheckAge(*site, FClock()) : QString();
}

// The setting is stored before the rebuild because the rows are built from the site. While
// FUpdating is set the click is ignored; the next two handlers work the same way.
void TQxOptimizerPage::chkOptimIgnoreNotPublishedTopicsClick()
{
    if (FUpdating || !Site())
        return;
    Site()->SetOptimTopicsNotPublished(chkOptimIgnoreNotPublishedTopics->isChecked());
    RefreshOptimizerChecks(true);
}

void TQxOptimizerPage::chkOptimIgnoreNotSEOtopicsClick()
{
    if (FUpdating || !Site())
        return;
    Site()->SetOptimTopicsNotSEO(chkOptimIgnoreNotSEOtopics->isChecked());
    RefreshOptimizerChecks(true);
}

void TQxOptimizerPage::chkOptimIgnoreWarningsClick()
{
    if (FUpdating || !Site())
        return;
    Site()->SetOptimIgnoreWarnings(chkOptimIgnoreWarnings->isChecked());
    RefreshOptimizerChecks(true);
}

// Saves the chosen reminder and refreshes just its own row. A full rebuild would delete the combo
// box while its signal is still being handled.
void TQxOptimizerPage::cbxOptRemindFreqChange(QComboBox *Sender)
{
    TQxSite *site = Site();
    if (FUpdating || !site || !Sender || Sender->currentIndex() < 0)
        return;
    // Takes everything after the first "=", so a value may itself contain that sign.
    const QString value = Sender->currentData().toString().section(u'=', 1);
    if (Tag(Sender) == 12) {
        site->SetOptimDeadLinkFrequency(value);
        // With "automatic" the row is set to unknown directly; any other value has the state
        // worked out again by passing -1.
        SetOptimRowState(12, site->OptimDeadLinkFrequency() == u"automatic"_s ? osUnknown : -1);
    } else if (Tag(Sender) == 17) {
        site->SetOptimSSLExpWarningDays(value.toInt());
        SetOptimRowState(17, -1);
    }
}

void TQxOptimizerPage::tabOptTopicsWarningsShow()
{
    // The layouts place the list below the intro and the buttons below both.
    tabOptTopicsWarnings->updateGeometry();
}

// Opens the topic of the selected line, first switching the language when the line names one. Does
// nothing without a selected line or a site.
void TQxOptimizerPage::lbxOptTopicsWarningsDblClick()
{
    const QListWidgetItem *item = lbxOptTopicsWarnings->currentItem();
    TQxSite *site = Site();
    if (!item || !site)
        return;
    TQxWarningLine w = SplitWarningLine(item->data(Qt::UserRole).toString());
    QString inner = w.Inner;
    // Text in Inner that does not begin with a digit is taken as language codes: two characters
    // are a single code, anything longer a comma-separated list.
    const bool languages = !inner.isEmpty() && !inner.at(0).isDigit();
    if (languages && inner.size() > 2) {
        const TQxTopic *topic = site->GetTopicFromUID(w.Uid);
        QString code;
        // The picker gets one code per line. For "en,fr", choosing fr shortens inner to two
        // characters, so the language is selected below; on cancel it keeps its 5 characters, and
        // clearing the Uid stops the jump.
        if (FPickLanguage(QString(inner).replace(u","_s, u"\r\n"_s),
                          topic ? topic->TopicName() : w.Uid, code))
            inner = code;
    }
    if (languages) {
        if (inner.size() == 2)
            FSelectLanguage(inner);
        else
            w.Uid.clear(); // the picker was cancelled
    }
    if (!w.Uid.isEmpty())
        FGotoFrame(40, 60 + site->GetTopicIndexFromUID(w.Uid));
}

void TQxOptimizerPage::btnGotoStepClick()
{
    // isHidden tells whether the list itself was hidden by OnMoreOptimization, regardless of
    // whether its parents are on screen. A list in use makes the button act like a double click on
    // the selected line.
    if (!lbxOptTopicsWarnings->isHidden()) {
        if (!lbxOptTopicsWarnings->currentItem())
            qxMessageDlg(_("Please select an existing topic"), mtError, TQxMsgDlgButtons::OK);
        else
            lbxOptTopicsWarningsDblClick();
        return;
    }
    const int tag = Tag(btnGotoStep);
    // Has to be tested before the tag is split, or it would be read as frame 100 with tag 0.
    if (tag == 100000) {
        if (FOptimizePictures)
            FOptimizePictures();
    } else if (tag >= 0)
        FGotoFrame(tag / 1000, tag % 1000);
}

// Builds the rows afresh, so the report reflects the site at this moment and not what the list
// happens to show.
void TQxOptimizerPage::btnSaveOptReportClick()
{
    const TQxSite *site = Site();
    if (site && FSaveReport)
        FSaveReport(BuildOptimizerRows(*site, FClock()).Rows);
}

void TQxOptimizerPage::btnOptTopicsWarningsBackClick()
{
    // Only switches the sheet; the rows are not rebuilt and the list keeps its scroll position.
    pgcOptimTools->setCurrentIndex(0);
}
