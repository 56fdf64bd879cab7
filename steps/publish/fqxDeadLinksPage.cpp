/*
 * Builds the page that lists a site's external links, checks them and records the result. Open
 * fills the tree from a text list; the start button passes the addresses to CheckLinks, whose
 * callback writes each verdict into column 0 as a text and an image role. The delegate paints from
 * that role and DeadLinksReport later picks the dead rows by it. The site, the browser and the
 * main window are reached through function members that the constructor presets. Events are
 * processed during a run, so FRunning and the disabled buttons keep a second one from starting.
 */
#include "steps/publish/fqxDeadLinksPage.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "app/uqxMainServicesUI.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The cast gives null when the services object is not the main form, so callers test the result
// before use.
TQxMainForm *MainWindow()
{
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

// Dead links stand out in red, selected or not; the others keep the style's colours.
class TLinkDelegate : public QStyledItemDelegate
{
public:
    TLinkDelegate(TQxDeadLinksPage *page) : QStyledItemDelegate(page), FPage(page) {}

    // Draws the whole cell itself without calling the base class, so background, icon and text all
    // have to be handled here.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The state is stored in column 0 alone; the other columns of the row look it up there to
        // take the same colours.
        const QModelIndex first = index.siblingAtColumn(0);
        const int image = first.data(TQxDeadLinksPage::kImageRole).toInt();
        const bool selected = option.state & QStyle::State_Selected;
        const bool dead = image == TQxDeadLinksPage::liKO;
        QColor back = option.palette.color(QPalette::Base), text =
                                                                option.palette.color(QPalette::Text);
        if (selected && dead) {
            back = QColor(255, 0, 0);
            text = Qt::white;
        } else if (selected) {
            back = option.palette.color(QPalette::Highlight);
            text = option.palette.color(QPalette::HighlightedText);
        } else if (dead) {
            text = QColor(255, 0, 0);
        }
        // Paired with restore below, so that the pen, brush and antialiasing set here do not carry
        // over to the next cell.
        painter->save();
        painter->fillRect(option.rect, back);
        QRect r = option.rect.adjusted(4, 0, -4, 0);
        if (index.column() == 0) {
            // The page's state labels serve as the store of icons; any state other than the three
            // named ones gets the unknown icon.
            const QLabel *pic = image == TQxDeadLinksPage::liOK   ? FPage->imgOptOK
                                : dead                            ? FPage->imgOptKO
                                : image == TQxDeadLinksPage::liWarning ? FPage->imgOptRecom
                                                                  : FPage->imgOptUnknown;
            const QPixmap pixmap = pic->pixmap();
            // Centres the 16-pixel icon: in a row 24 high it starts (24 - 16) / 2 = 4 below the
            // top.
            const QRect place(option.rect.left() + 2,
                              option.rect.top() + (option.rect.height() - 16) / 2, 16, 16);
            if (!pixmap.isNull()) {
                painter->drawPixmap(place, pixmap);
            } else {
                // Without the icon theme a dot of the state's colour still tells the state.
                const QColor dot = image == TQxDeadLinksPage::liOK        ? QColor(0, 160, 0)
                                   : dead && selected                     ? QColor(Qt::white)
                                   : dead                                 ? QColor(220, 0, 0)
                                   : image == TQxDeadLinksPage::liWarning ? QColor(230, 150, 0)
                                                                          : QColor(150, 150, 150);
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(dot);
                // Taking 3 off each side leaves a dot of 10 pixels in the 16-pixel square.
                painter->drawEllipse(place.adjusted(3, 3, -3, -3));
            }
            // 2 pixels of margin, 16 of icon and 6 of gap. The text is shortened after this, so
            // its width already allows for the icon.
            r.setLeft(option.rect.left() + 24);
        }
        painter->setPen(text);
        const QString caption = option.fontMetrics.elidedText(index.data().toString(),
                                                              Qt::ElideRight, r.width());
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption);
        painter->restore();
    }

private:
    // The page is also the delegate's QObject parent, so it outlives this pointer's use.
    TQxDeadLinksPage *FPage;
};

// Makes a hidden 16 by 16 label. The OK, KO and wait pictures are shown beside the status text;
// the unknown and warning ones stay out of the layout and only lend their pixmaps to the delegate.
QLabel *StatePicture(QWidget *parent, const char *name, const char *icon)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setPixmap(ProgramIcon(QLatin1StringView(icon)).pixmap(16, 16));
    label->setFixedSize(16, 16);
    label->hide();
    return label;
}

} // namespace

TQxDeadLinksPage::TQxDeadLinksPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"tabOTDeadLinks"_s);
    // Asked anew at each use instead of keeping a pointer, so the page follows a change of the
    // current site.
    FSite = [] { return QxMainServices().FCurrentSite; };
    FInternetAvailable = [] { return IsInternetAvailable(3000, false); };
    // An address that IsOpenableWebAddress rejects is silently ignored.
    FOpenURL = [](const QString &url) {
        if (IsOpenableWebAddress(url))
            ShellOpenURL(url);
    };
    FGotoFrame = [](int frameID, int tag) {
        if (TQxMainForm *main = MainWindow())
            main->GotoFrame(frameID, tag);
    };
    // Works through the main window's language box; a code that is not in the box leaves the
    // selection as it is.
    FSelectLanguage = [](const QString &code) {
        TQxMainForm *main = MainWindow();
        if (!main || !main->cbxLangs)
            return;
        const int index = GetLangIndex(main->cbxLangs, code);
        if (index >= 0)
            main->cbxLangs->setCurrentIndex(index);
    };

    auto *layout = new QVBoxLayout(this);
    NKLabel6 = new QLabel(_("Dead links verification"), this);
    NKLabel6->setObjectName(u"NKLabel6"_s);
    QFont bold = NKLabel6->font();
    bold.setBold(true);
    NKLabel6->setFont(bold);
    layout->addWidget(NKLabel6);
    htmlOptDeadLinkIntro = new QLabel(this);
    htmlOptDeadLinkIntro->setObjectName(u"htmlOptDeadLinkIntro"_s);
    htmlOptDeadLinkIntro->setWordWrap(true);
    htmlOptDeadLinkIntro->setTextFormat(Qt::RichText);
    // With external opening off, QLabel emits linkActivated instead, which sends the links of the
    // advice through FOpenURL. The lambda reads that member at the click, so a function set later
    // is used.
    htmlOptDeadLinkIntro->setOpenExternalLinks(false);
    connect(htmlOptDeadLinkIntro, &QLabel::linkActivated, this,
            [this](const QString &url) { FOpenURL(url); });
    layout->addWidget(htmlOptDeadLinkIntro);

    auto *row = new QHBoxLayout;
    btnStartDeadLinkCheck = new QPushButton(ProgramIcon(u"link-variant"_s), _("Start"), this);
    btnStartDeadLinkCheck->setObjectName(u"btnStartDeadLinkCheck"_s);
    connect(btnStartDeadLinkCheck, &QPushButton::clicked, this,
            [this] { btnStartDeadLinkCheckClick(); });
    row->addWidget(btnStartDeadLinkCheck);
    imgOptOK = StatePicture(this, "imgOptOK", "check-circle");
    imgOptKO = StatePicture(this, "imgOptKO", "close-circle");
    imgOptUnknown = StatePicture(this, "imgOptUnknown", "help-circle");
    imgOptRecom = StatePicture(this, "imgOptRecom", "alert");
    row->addWidget(imgOptOK);
    row->addWidget(imgOptKO);
    lblDeadLinkCheckStatus = new QLabel(this);
    lblDeadLinkCheckStatus->setObjectName(u"lblDeadLinkCheckStatus"_s);
    row->addWidget(lblDeadLinkCheckStatus);
    imgOptDeadlinkWait = StatePicture(this, "imgOptDeadlinkWait", "link-variant");
    imgOptDeadlinkWait->setAutoFillBackground(true);
    imgOptDeadlinkWait->setStyleSheet(u"background: white"_s);
    row->addWidget(imgOptDeadlinkWait);
    pgbOptLinkScan = new QProgressBar(this);
    pgbOptLinkScan->setObjectName(u"pgbOptLinkScan"_s);
    pgbOptLinkScan->setTextVisible(false);
    pgbOptLinkScan->hide();
    row->addWidget(pgbOptLinkScan, 1);
    row->addStretch();
    layout->addLayout(row);

    lvwExternalLinks = new QTreeWidget(this);
    lvwExternalLinks->setObjectName(u"lvwExternalLinks"_s);
    lvwExternalLinks->setRootIsDecorated(false);
    lvwExternalLinks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwExternalLinks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row instead of all of them, which matters with long link lists.
    lvwExternalLinks->setUniformRowHeights(true);
    lvwExternalLinks->header()->setSectionsClickable(false);
    lvwExternalLinks->setHeaderLabels({_("state"), u"URL"_s, _("Text of the link"), _("Topic")});
    const int widths[] = {240, 390, 270, 240};
    for (int c = 0; c < 4; ++c)
        lvwExternalLinks->setColumnWidth(c, widths[c]);
    // The view does not take ownership of a delegate; this one is deleted with the page, its
    // parent.
    lvwExternalLinks->setItemDelegate(new TLinkDelegate(this));
    connect(lvwExternalLinks, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int column) { lvwExternalLinksDblClick(item, column); });
    layout->addWidget(lvwExternalLinks, 1);

    btnOTDeadLinkBack = new QPushButton(_("< Back"), this);
    btnOTDeadLinkBack->setObjectName(u"btnOTDeadLinkBack"_s);
    connect(btnOTDeadLinkBack, &QPushButton::clicked, this, [this] { btnOTDeadLinkBackClick(); });
    layout->addWidget(btnOTDeadLinkBack, 0, Qt::AlignLeft);
}

// Null when no function is set or no site is open, so callers check it.
TQxSite *TQxDeadLinksPage::Site() const
{
    return FSite ? FSite() : nullptr;
}

void TQxDeadLinksPage::SetStatus(const QString &text, const QColor &color, bool bold)
{
    // Starts from the label's current palette and font, so only the text colour and the weight
    // change.
    QPalette palette = lblDeadLinkCheckStatus->palette();
    palette.setColor(QPalette::WindowText, color);
    lblDeadLinkCheckStatus->setPalette(palette);
    QFont font = lblDeadLinkCheckStatus->font();
    font.setBold(bold);
    lblDeadLinkCheckStatus->setFont(font);
    lblDeadLinkCheckStatus->setText(text);
    lblDeadLinkCheckStatus->show();
}

// Refreshes the intro and headers, then refills the list. Refilling sets all rows back to unknown,
// so DeadLinksReport is empty until the next run.
void TQxDeadLinksPage::Open(const QString &linkList)
{
    const TQxSite *site = Site();
    const QString advice = site ? site->GetAdviceMsg(13, true, true) : QString();
    const QString last = site ? site->GetOptLastVerification() : QString();
    htmlOptDeadLinkIntro->setText(
        advice + u"<br>"_s +
        _("Please verify you have access to the Internet before to start a verification.") +
        u' ' + last);
    QString state = _("state");
    if (!state.isEmpty())
        state[0] = state[0].toUpper();
    QString location = _("Location :");
    // Reuses the translated "Location :" as a header: the colon at 9 goes and trimming leaves
    // "Location". Without a colon the count is 0 and nothing is removed.
    location.remove(location.indexOf(u':'), location.contains(u':') ? 1 : 0);
    lvwExternalLinks->headerItem()->setText(0, state);
    lvwExternalLinks->headerItem()->setText(3, location.trimmed());
    FillExternalLinks(linkList);
    // Counted from the tree after filling, so blank lines of the list are not included.
    SetStatus(QString::asprintf(_("%d links found on your website").toUtf8().constData(),
                                int(lvwExternalLinks->topLevelItemCount())),
              palette().color(QPalette::WindowText), false);
    imgOptOK->hide();
    imgOptKO->hide();
}

// Expects one link per line, its fields separated by "²": the address, the topic as "uid=place",
// and the link text. "address²T5=Home [de]²Read more" gives uid "T5", place "Home [de]" and text
// "Read more". Missing fields become empty texts.
void TQxDeadLinksPage::FillExternalLinks(const QString &text)
{
    lvwExternalLinks->clear();
    if (text.isEmpty())
        return;
    const TQxSite *site = Site();
    const QStringList lines = text.split(QRegularExpression(u"\r\n|\n"_s), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\u00B2');
        const QString address = fields.value(0);
        QString place = fields.value(1);
        const QString linkText = fields.value(2);
        QString uid;
        // Only the first "=" separates, so the place may contain others. Without one the whole
        // field is the place and the row has no topic to go to.
        const qsizetype eq = place.indexOf(u'=');
        if (eq >= 0) {
            uid = place.left(eq);
            place = place.mid(eq + 1);
        }
        auto *item = new QTreeWidgetItem(lvwExternalLinks);
        item->setText(0, _("Not verified yet"));
        item->setData(0, kImageRole, int(liUnknown));
        item->setText(1, address);
        item->setText(2, linkText);
        item->setText(3, place);
        // The UID is kept only when the site knows the topic; a double click relies on this to
        // decide whether it can jump.
        if (site && !uid.isEmpty() && site->GetTopicFromUID(uid))
            item->setData(0, kTopicUIDRole, uid);
        // Keeps the window responsive while a long list is being filled.
        QCoreApplication::processEvents();
    }
}

void TQxDeadLinksPage::btnStartDeadLinkCheckClick()
{
    // The run processes events, so a click could arrive here again before it has ended.
    if (FRunning)
        return;
    FRunning = true;
    const auto enable = [this](bool on) {
        btnStartDeadLinkCheck->setEnabled(on);
        btnOTDeadLinkBack->setEnabled(on);
        if (FEnableOthers)
            FEnableOthers(on);
    };
    enable(false);
    // Runs on whichever way the method is left, so the buttons cannot stay disabled. It uses
    // enable by reference, which is why enable is declared before it.
    const auto restore = qScopeGuard([&] {
        FRunning = false;
        enable(true);
    });

    const int count = lvwExternalLinks->topLevelItemCount();
    SetStatus(_("Search in progress, please wait..."), palette().color(QPalette::WindowText),
              false);
    imgOptOK->hide();
    imgOptKO->hide();
    imgOptDeadlinkWait->show();
    // The callback sets the 0-based link number, so with 5 links the range 0 to 4 ends on a full
    // bar. With none or one it is 0 to 0, which Qt shows as a busy bar.
    pgbOptLinkScan->setRange(0, std::max(0, count - 1));
    pgbOptLinkScan->setValue(0);
    pgbOptLinkScan->show();
    QCoreApplication::processEvents();

    // Collected in row order: the number k that the callback receives is used as the row number,
    // so rows must not be added, removed or reordered during the run.
    QStringList urls;
    for (int k = 0; k < count; ++k)
        urls.append(lvwExternalLinks->topLevelItem(k)->text(1));
    int dead = 0, notFound = 0;
    const bool completed = CheckLinks(
        urls, FCheckOptions,
        [&](int k, const TLinkCheckResult &result) {
            const TLinkJudgement j = JudgeLink(result);
            QTreeWidgetItem *item = lvwExternalLinks->topLevelItem(k);
            pgbOptLinkScan->setValue(k);
            QString text = j.Text;
            // Here the judgement's text is only the detail and goes in brackets after "No answer".
            if (j.Reason == TLinkReason::NoAnswer)
                text = _("No answer") + u" ("_s + j.Text + u')';
            item->setText(0, text);
            // Starts as dead, so any verdict other than Working or Doubtful counts as dead.
            // Doubtful links get the warning icon but do not make the test fail.
            int image = liKO;
            if (j.Verdict == TLinkVerdict::Working)
                image = liOK;
            else if (j.Verdict == TLinkVerdict::Doubtful)
                image = liWarning;
            else
                ++dead;
            item->setData(0, kImageRole, image);
            lvwExternalLinks->scrollToItem(item);
            if (j.Reason == TLinkReason::NotFound)
                ++notFound;
            // Three names not found at the start: most likely no Internet at all.
            return !(k == 2 && notFound == 3);
        },
        [] { QCoreApplication::processEvents(); });

    imgOptDeadlinkWait->hide();
    pgbOptLinkScan->hide();
    const bool stopped = !completed;
    if (stopped)
        ++dead; // the run proved nothing: it did not pass
    // Asks for the Internet only when a completed run found dead links. If there is no connection
    // the count says nothing about the links, so the advice to check the access replaces it. With
    // 10 links, 2 of them dead and 1 doubtful, the text reports 2.
    if (dead > 0) {
        const QString text =
            !stopped && FInternetAvailable && FInternetAvailable()
                ? QString::asprintf(_("%d dead link(s) found").toUtf8().constData(), dead)
                : _("Please verify you have access to the Internet before to start a "
                    "verification.");
        SetStatus(text, QColor(255, 0, 0), true);
        imgOptKO->show();
    } else {
        SetStatus(_("No dead link. Test successfully passed !"), QColor(0, 128, 0), true);
        imgOptOK->show();
    }

    // The site is asked for again because events were processed during the run.
    if (TQxSite *site = Site()) {
        // The check's record is no change of the user's: it does not mark the site modified, and
        // goes to disk at once only when nothing else waits to be saved.
        const bool hadChanges = site->Modified();
        QxSettings::Write(*site, QxSettings::SiteBase(*site), TQxSite::kRowLastLinkCheckDate,
                          Now());
        // A stopped run is recorded as not passed, since dead was raised for it above.
        QxSettings::Write(*site, QxSettings::SiteBase(*site), TQxSite::kRowLastLinkCheckPassed,
                          dead == 0);
        if (!hadChanges)
            site->Save(true);
    }
}

// Column 1 opens the address and column 0 does nothing; the link text and the topic columns jump
// to the topic that holds the link.
void TQxDeadLinksPage::lvwExternalLinksDblClick(QTreeWidgetItem *item, int column)
{
    if (!item || column == 0)
        return;
    if (column == 1) {
        FOpenURL(item->text(1));
        return;
    }
    const QString uid = item->data(0, kTopicUIDRole).toString();
    TQxSite *site = Site();
    if (uid.isEmpty() || !site)
        return;
    if (site->SiteIsMultilingual()) {
        // The language code stands at the end of the place: "Home [de]" has the tail " [de]", with
        // " [" at 0 and "]" at 4, so mid(2, 2) gives "de". Looking only at the tail keeps brackets
        // earlier in a title from being taken for a code.
        const QString tail = item->text(3).right(5);
        const qsizetype open = tail.indexOf(u" ["_s), close = tail.indexOf(u']');
        if (open >= 0 && close > open + 2 && FSelectLanguage)
            FSelectLanguage(tail.mid(open + 2, close - open - 2));
    }
    // Called after the language is selected. The tag is the topic's index plus 60, so index 3 is
    // passed as 63.
    FGotoFrame(40, 60 + site->GetTopicIndexFromUID(uid));
}

void TQxDeadLinksPage::btnOTDeadLinkBackClick()
{
    if (FOnBack)
        FOnBack();
}

// Builds the report from the rows as they stand. Unknown and doubtful links are left out, and
// without a dead one the result is empty, so a caller can test for that.
QString TQxDeadLinksPage::DeadLinksReport() const
{
    QString lines;
    int n = 0;
    for (int k = 0; k < lvwExternalLinks->topLevelItemCount(); ++k) {
        const QTreeWidgetItem *item = lvwExternalLinks->topLevelItem(k);
        if (item->data(0, kImageRole).toInt() != liKO)
            continue;
        if (!lines.isEmpty())
            lines += u"\r\n"_s;
        QString detail = item->text(0) + u" ; "_s + item->text(1) + u" ; "_s + item->text(3);
        // Line breaks inside the state, address or place are dropped so that they do not split the
        // entry.
        detail.remove(u"\r\n"_s);
        lines += _("Error") + u": "_s + _("Link") + u" \""_s + item->text(2) + u"\" "_s + detail;
        ++n;
    }
    if (n == 0)
        return {};
    // Begins with a line break so that it can follow other text; the heading with the count comes
    // before the entries, which is why they are gathered first.
    return u"\r\n"_s + QString::asprintf(_("%d dead link(s) found").toUtf8().constData(), n) +
           u"\r\n"_s + lines;
}
