// The main window's About panel: version, licence agreement and the maker's news links.
#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
// Keeps a link label in the link colour of the program's palette. The form's skin fixes the
// colours a label has when it paints the form, so on a switch of the colour scheme the label
// takes the new link colour itself.
class TQxLinkColour : public QObject
{
public:
    // The label is the parent of this object, so the filter lives as long as the label and nobody
    // has to keep or delete the pointer.
    explicit TQxLinkColour(QLabel *label)
        : QObject(label)
    {
        // The label's text is drawn with the palette's Link role, so changing that one role in
        // Apply is enough to recolour it.
        label->setForegroundRole(QPalette::Link);
        Apply(label);
        label->installEventFilter(this);
    }

protected:
    // Runs for the events of the label it is installed on. It returns false so that the label
    // still handles the palette change itself and repaints.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange ||
            event->type() == QEvent::PaletteChange)
            Apply(static_cast<QLabel *>(watched));
        return false;
    }

private:
    // Copies the application's link colour into the label's own palette. Setting the palette sends
    // the label a PaletteChange, which comes back here through the filter; that second pass finds
    // the colours equal and returns, which ends the loop.
    static void Apply(QLabel *label)
    {
        // The colour is read from the application's palette, since a link colour once set on the
        // label no longer follows the application's.
        const QColor link = QGuiApplication::palette().color(QPalette::Link);
        QPalette palette = label->palette();
        // Setting the same colour again would only announce another change.
        if (palette.color(QPalette::Link) == link)
            return;
        palette.setColor(QPalette::Link, link);
        label->setPalette(palette);
    }
};

// A link label of the panel: its caption is designed (translated by the form), its click runs
// the handler. It shows the colour scheme's link colour, also after a switch of the scheme.
TNKLabel *NewLinkLabel(QWidget *parent, const char *name, const char *caption)
{
    auto *label = new TNKLabel(parent);
    // The object name is the link's key: AboutLinkClick chooses the address by it and
    // PrepareWelcomePanel finds the label by it. A name changed here has to change in both, or the
    // click does nothing and the caption keeps its placeholders.
    label->setObjectName(QString::fromLatin1(name));
    label->setText(QString::fromUtf8(caption));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->SetHyperLink(true);
    // The label owns the helper, so the pointer is not kept.
    new TQxLinkColour(label);
    return label;
}

// Callers build the key for a language from its upper-case code: with the interface in "fr", the
// blog is looked up under "BlogFR" and the forum's address under "FR-url".
QString MakerIni(const QString &section, const QString &key, const QString &defaultValue)
{
    return IniReadString(ProgramServices().MakerFileName(QStringLiteral("quorel13.ini")), section,
                         key, defaultValue, 200);
}

// The version offered for download: a release of the first minor version reads "13.05".
QString DownloadVersionText(const QString &published)
{
    // A version that does not begin with "13.0." is returned as it stands, and so is an empty one.
    if (!published.startsWith(QLatin1String("13.0.")))
        return published;
    const QString build = published.mid(5).section(u'.', 0, 0);
    return QStringLiteral("13.") + build.rightJustified(2, u'0');
}

// The maker's page of the free updates of this version: its own page when the maker publishes
// one (its English page is not empty), else the page of the updates of every version.
QString UpdatesPageAddress()
{
    // Asks the maker's site on the calling thread, so a click on the link or on the download
    // button waits for the answer before the browser opens.
    const QString maker = MakerHomeAddress();
    const QString language =
        GetUILanguage() == QLatin1String("fr") ? QStringLiteral("fr") : QStringLiteral("en");
    QString published;
    {
        // The inner block ends the wait cursor as soon as the request returns, before the address
        // is put together.
        TNKWaitCursor wait;
        published = HTTPGet(maker + QStringLiteral("/en/zanvo-v13-updates.html"), 5000);
    }
    // The English page alone decides for both languages. Any request that brings back no text
    // counts as "not published" and leads to the general updates page, so the click still has an
    // address to open.
    return maker + u'/' + language +
           (published.isEmpty() ? QStringLiteral("/zanvo-updates.html")
                                : QStringLiteral("/zanvo-v13-updates.html"));
}

// The clicks of the panel's links.
void AboutLinkClick(TQxMainForm &form, const QLabel *label)
{
    // Chooses the address by the label's object name; a name not listed here does nothing. The
    // names are those given in BuildWelcomePanel, and "lblNewClausiva" from PrepareWelcomePanel.
    const QString name = label->objectName();
    const QString language = GetUILanguage();
    const QString upper = language.toUpper();
    const QString maker = MakerHomeAddress();
    if (name == QLatin1String("NKLabel1")) {
        // The forum opens only for a language whose switch holds a number above 0. A missing key
        // reads "0" and text that is no number converts to 0, so both end in the beep.
        if (MakerIni(QStringLiteral("Forum"), upper + QStringLiteral("-activated"),
                     QStringLiteral("0"))
                .toInt() <= 0) {
            QApplication::beep();
            return;
        }
        ShellOpenURL(MakerIni(QStringLiteral("Forum"), upper + QStringLiteral("-url"), QString()));
    } else if (name == QLatin1String("NKLabel6")) {
        QString blog =
            MakerIni(QStringLiteral("General"), QStringLiteral("Blog") + upper, QString());
        // Falls back in two steps: a language without a blog address of its own takes the English
        // entry, and without that the maker's English page. The videos below follow the same
        // steps.
        if (blog.isEmpty())
            blog = MakerIni(QStringLiteral("General"), QStringLiteral("BlogEN"),
                            maker + QStringLiteral("/en/zanvo-blog.html"));
        ShellOpenURL(blog);
    } else if (name == QLatin1String("NKLabel7")) {
        QString videos = MakerIni(QStringLiteral("General"),
                                  QStringLiteral("YouTubeChannel") + upper, QString());
        if (videos.isEmpty())
            videos = MakerIni(QStringLiteral("General"), QStringLiteral("YouTubeChannelEN"),
                              maker + QStringLiteral("/en/zanvo-videos.html"));
        ShellOpenURL(videos);
    } else if (name == QLatin1String("NKLabel8")) {
        ShellOpenURL(language == QLatin1String("en") || language == QLatin1String("fr")
                         ? GetWebLinkURL(6)
                         : maker + QStringLiteral("/en/zanvo-help.html"));
    } else if (name == QLatin1String("lylLastestUpdatesZanvo")) {
        ShellOpenURL(UpdatesPageAddress());
    } else if (name.startsWith(QLatin1String("lylNewFeaturesZanvo"))) {
        // Tag is the version whose page opens, with 0 standing for the current one:
        // "lylNewFeaturesZanvo" has 0 and opens the page of version 13, "lylNewFeaturesZanvoOlder"
        // has 11 and opens that of version 11. The test on the start of the name covers the whole
        // family of these labels.
        const int tag = label->property("Tag").toInt();
        ShellOpenURL(maker + u'/' + language + QStringLiteral("/zanvo-version") +
                     QString::number(tag == 0 ? 13 : tag) + QStringLiteral("-new-features.html"));
    } else if (name == QLatin1String("lylAffiliateHelp")) {
        // The tooltip is where PrepareWelcomePanel stores the address it has checked and
        // completed, so changing the tooltip changes what the click opens.
        ShellOpenURL(label->toolTip());
    } else if (name == QLatin1String("lylClausiva")) {
        ShellOpenURL(form.Settings().ReadString(QStringLiteral("General"),
                                                QStringLiteral("Clausiva"),
                                                QStringLiteral("https://clausiva.ai")));
    } else if (name == QLatin1String("lblNewClausiva")) {
        QString blog =
            form.Settings().ReadString(QStringLiteral("General"), QStringLiteral("Clausiva_blog"),
                                       maker + QStringLiteral("/en/clausiva-ai.html"));
        // The French interface swaps the language folder, also in an address taken from the
        // settings; an address without "/en/" stays as it is.
        if (upper == QLatin1String("FR"))
            blog = ReplaceFirst(blog, QStringLiteral("/en/"), QStringLiteral("/fr/"));
        ShellOpenURL(blog);
    }
}
} // namespace

void TQxMainForm::BuildWelcomePanel()
{
    // Builds the widgets once, with untranslated captions whose %d and %s are still open;
    // PrepareWelcomePanel fills them and decides what is visible. The panel is a child of the
    // window outside any layout, so its position has to be set by code.
    pnlWelcome = new QFrame(this);
    pnlWelcome->setObjectName(QStringLiteral("pnlWelcome"));
    // The panel lies over the steps, which would show through if it did not paint its own
    // background.
    pnlWelcome->setAutoFillBackground(true);
    pnlWelcome->setVisible(false);
    auto *layout = new QVBoxLayout(pnlWelcome);
    layout->setContentsMargins(48, 32, 48, 32);
    auto *top = new QHBoxLayout;
    htmVer = new TDzHTMLText(pnlWelcome);
    htmVer->setObjectName(QStringLiteral("htmVer"));
    // With the automatic opening off, a click on the change log arrives at the handler below,
    // which opens its own address and ignores the link's target "version-history".
    htmVer->AutoOpenLink = false;
    // PrepareWelcomePanel composes this text from pieces already translated, so the form's
    // translation must leave it alone.
    ExcludeFromTranslation(htmVer);
    connect(htmVer, &TDzHTMLText::LinkClicked, this, [] { ShellOpenURL(GetWebLinkURL(12)); });
    top->addWidget(htmVer, 1);
    btnHlp = new QPushButton(N_("Start"), pnlWelcome);
    btnHlp->setObjectName(QStringLiteral("btnHlp"));
    connect(btnHlp, &QPushButton::clicked, this, [this] { CloseWelcomePanel(); });
    top->addWidget(btnHlp, 0, Qt::AlignTop);
    layout->addLayout(top);

    tabWelcome = new QTabWidget(pnlWelcome);
    tabWelcome->setObjectName(QStringLiteral("tabWelcome"));
    auto *tabEULA = new QWidget(tabWelcome);
    tabEULA->setObjectName(QStringLiteral("tabEULA"));
    auto *eula = new QVBoxLayout(tabEULA);
    mmoEULA = new QPlainTextEdit(tabEULA);
    mmoEULA->setObjectName(QStringLiteral("mmoEULA"));
    mmoEULA->setReadOnly(true);
    eula->addWidget(mmoEULA);
    btnPrint = new QPushButton(N_("&Print"), tabEULA);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    eula->addWidget(btnPrint, 0, Qt::AlignRight);
    tabWelcome->addTab(tabEULA, QString::fromUtf8(N_("License agreement")));

    tabUpdate = new QWidget(tabWelcome);
    tabUpdate->setObjectName(QStringLiteral("tabUpdate"));
    auto *update = new QVBoxLayout(tabUpdate);
    auto *latest = new QHBoxLayout;
    // Kept in a local variable of type TNKLabel as well, because the member is a plain QLabel and
    // the click connection further down needs the Clicked signal of TNKLabel.
    TNKLabel *latestUpdates =
        NewLinkLabel(tabUpdate, "lylLastestUpdatesZanvo",
                     N_("Information about Zanvo V%d latest Free updates (versions %d.xx)"));
    lylLastestUpdatesZanvo = latestUpdates;
    latest->addWidget(lylLastestUpdatesZanvo);
    latest->addSpacing(40);
    btnDownloadUpdate = new QPushButton(N_("Download the Free update %s"), tabUpdate);
    btnDownloadUpdate->setObjectName(QStringLiteral("btnDownloadUpdate"));
    // Stays hidden until PrepareWelcomePanel knows the published version.
    btnDownloadUpdate->setVisible(false);
    latest->addWidget(btnDownloadUpdate);
    latest->addStretch();
    update->addLayout(latest);

    pnlZanvoVersionInfo = new QWidget(tabUpdate);
    pnlZanvoVersionInfo->setObjectName(QStringLiteral("pnlZanvoVersionInfo"));
    auto *news = new QVBoxLayout(pnlZanvoVersionInfo);
    // The links in the order they appear. The name selects the address in AboutLinkClick; the tag
    // matters for the new-features links alone, where 0 means the current version.
    const struct
    {
        const char *name;
        const char *caption;
        int tag;
    } links[] = {
        {"NKLabel6", N_("Zanvo's blog"), 0},
        {"NKLabel8", N_("Zanvo online help"), 0},
        {"NKLabel7", N_("Zanvo video tutorials"), 0},
        {"NKLabel1", N_("Zanvo's forum"), 0},
        {"lylNewFeaturesZanvo", N_("Main New Features of Zanvo V%d  (compared to Zanvo V%d)"), 0},
        {"lylNewFeaturesZanvoPrevious",
         N_("Other main features also included (compared to Zanvo V%d)"), 12},
        {"lylNewFeaturesZanvoOlder",
         N_("Other main features also included (compared to Zanvo V%d)"), 11},
        {"lylNewFeaturesZanvoOlder2",
         N_("Other main features also included (compared to Zanvo V%d)"), 10},
        {"lylNewFeaturesZanvoOlder3",
         N_("Other main features also included (compared to Zanvo V%d)"), 9},
        {"lylNewFeaturesZanvoOlder4",
         N_("Other main features also included (compared to Zanvo V%d)"), 8},
        {"lylNewFeaturesZanvoOlder5",
         N_("Other main features also included (compared to Zanvo V%d)"), 7},
        {"lylNewFeaturesZanvoOlder6",
         N_("Other main features also included (compared to Zanvo V%d)"), 6},
        {"lylClausiva", N_("ClausivaAI to get all your website's legal documents"), 0},
    };
    // One handler serves the links; it gets the label so that AboutLinkClick can tell them apart
    // by name, tag and tooltip.
    const auto clicks = [this](TNKLabel *label) {
        connect(label, &TNKLabel::Clicked, this, [this, label] { AboutLinkClick(*this, label); });
    };
    for (const auto &link : links) {
        TNKLabel *label = NewLinkLabel(pnlZanvoVersionInfo, link.name, link.caption);
        label->setProperty("Tag", link.tag);
        clicks(label);
        news->addWidget(label);
    }
    update->addWidget(pnlZanvoVersionInfo);
    pnlAffiliate = new QWidget(tabUpdate);
    pnlAffiliate->setObjectName(QStringLiteral("pnlAffiliate"));
    auto *affiliate = new QVBoxLayout(pnlAffiliate);
    affiliate->addWidget(new QLabel(N_("Promote Zanvo and earn money"), pnlAffiliate));
    TNKLabel *affiliateHelp =
        NewLinkLabel(pnlAffiliate, "lylAffiliateHelp", N_("Join the \"Affiliate program\""));
    clicks(affiliateHelp);
    lylAffiliateHelp = affiliateHelp;
    affiliate->addWidget(lylAffiliateHelp);
    update->addWidget(pnlAffiliate);
    update->addStretch();
    tabWelcome->addTab(tabUpdate, QString::fromUtf8(N_("New !")));
    layout->addWidget(tabWelcome, 1);

    // Makes a printer with the default settings for each click and shows no print dialog.
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        btnPrintClick(printer);
    });
    clicks(latestUpdates);
    // The button leads to the same page as the link beside it, which tells how to update.
    connect(btnDownloadUpdate, &QPushButton::clicked, this,
            [] { ShellOpenURL(UpdatesPageAddress()); });
}

// Needs the widgets of BuildWelcomePanel. The captions are completed in place, so they must
// already be in the interface language and still hold their placeholders when this runs.
void TQxMainForm::PrepareWelcomePanel(const QString &publishedVersion)
{
    const QString language = GetUILanguage();
    // The version is escaped because it goes into HTML.
    htmVer->SetText(QStringLiteral("<b>Quorel Zanvo</b><br>") + _("Version") + u' ' +
                    QCoreApplication::applicationVersion().toHtmlEscaped() +
                    QStringLiteral("<br>© 2005-") + QString::number(QDate::currentDate().year()) +
                    QStringLiteral(" Quorel<br><a:version-history>") + _("change log") +
                    QStringLiteral("</a>"));
    // Outside French and English the first "'s" is taken out of these captions, so "Zanvo's blog"
    // reads "Zanvo blog"; a caption without one does not change.
    if (language != QLatin1String("fr") && language != QLatin1String("en"))
        for (const char *name : {"NKLabel6", "NKLabel7", "NKLabel8"})
            if (auto *label = pnlZanvoVersionInfo->findChild<QLabel *>(QLatin1String(name)))
                label->setText(ReplaceFirst(label->text(), QStringLiteral("'s"), QString()));
    tabWelcome->setTabText(tabWelcome->indexOf(tabUpdate),
                           tabWelcome->tabText(tabWelcome->indexOf(tabUpdate)).toUpper());

    // The version numbers of the news links.
    const auto setVersion = [this](const char *name, const QString &first, const QString &second) {
        auto *label = pnlZanvoVersionInfo->findChild<QLabel *>(QLatin1String(name));
        if (!label)
            return;
        // Once the first %d is filled, the second is the first one left, so the order of these two
        // steps decides which number goes where: "V%d  (compared to Zanvo V%d)" becomes V13
        // compared to V12. An empty second number is for captions with a single placeholder.
        QString text = ReplaceFirst(label->text(), QStringLiteral("%d"), first);
        if (!second.isEmpty())
            text = ReplaceFirst(text, QStringLiteral("%d"), second);
        label->setText(text);
    };
    setVersion("lylNewFeaturesZanvo", QStringLiteral("13"), QStringLiteral("12"));
    const char *older[] = {"lylNewFeaturesZanvoPrevious", "lylNewFeaturesZanvoOlder",
                           "lylNewFeaturesZanvoOlder2",   "lylNewFeaturesZanvoOlder3",
                           "lylNewFeaturesZanvoOlder4",   "lylNewFeaturesZanvoOlder5",
                           "lylNewFeaturesZanvoOlder6"};
    // The number shown is one below the link's tag, since a page compares its version with the one
    // before: the first caption says V11 and opens the page of version 12, the last says V5 and
    // opens that of version 6.
    for (int i = 0; i < 7; ++i)
        setVersion(older[i], QString::number(11 - i), QString());
    // This caption names the same version twice, so one replace fills both places.
    lylLastestUpdatesZanvo->setText(
        lylLastestUpdatesZanvo->text().replace(QLatin1String("%d"), QLatin1String("13")));

    // The download button, or the news in its place once this version is the one published.
    if (!publishedVersion.startsWith(QLatin1String("13.0.0"))) {
        // An unknown version is empty and also comes through this branch: the button is hidden,
        // while the link to the updates stays.
        btnDownloadUpdate->setVisible(!publishedVersion.isEmpty());
        btnDownloadUpdate->setText(ReplaceFirst(btnDownloadUpdate->text(), QStringLiteral("%s"),
                                                DownloadVersionText(publishedVersion)));
    } else {
        // The published version is still the first release, so there is no update to tell of or to
        // download.
        lylLastestUpdatesZanvo->setVisible(false);
        btnDownloadUpdate->setVisible(false);
    }

    // The affiliate link, only to a secure address.
    QString affiliate =
        MakerIni(QStringLiteral("General"), QStringLiteral("AffiliateHelp"),
                 MakerHomeAddress() + QStringLiteral("/XX/zanvo-affiliate-program.html"));
    if (!affiliate.left(8).toLower().startsWith(QLatin1String("https://")))
        affiliate.clear();
    if (!affiliate.isEmpty()) {
        // The address may hold two kinds of placeholder: "XX" becomes "fr" or "en", "xx" the
        // interface language itself. For a German interface, "de", they give "en" and "de".
        affiliate = ReplaceFirst(affiliate, QStringLiteral("XX"),
                                 language == QLatin1String("fr") ? QStringLiteral("fr")
                                                                 : QStringLiteral("en"));
        affiliate = ReplaceFirst(affiliate, QStringLiteral("xx"), language);
    }
    // Hides the heading together with the link, so no label is left that would open an empty
    // address.
    pnlAffiliate->setVisible(!affiliate.isEmpty());
    lylAffiliateHelp->setToolTip(affiliate);

    // The licence agreement of the interface language, else the English one.
    const QString program = ProgramServices().ProgramDir();
    // The file name is appended directly, so the program folder has to end with a separator.
    QString eula = program + QStringLiteral("eula-") + language + QStringLiteral(".txt");
    if (!QFileInfo::exists(eula))
        eula = program + QStringLiteral("eula-en.txt");
    if (QFileInfo::exists(eula)) {
        mmoEULA->setPlainText(ReadTextFile(eula));
        btnPrint->setEnabled(true);
    } else {
        mmoEULA->setPlainText(_("**** ERROR : EULA not found. Check your installation. ***"));
        // Keeps the error text from being printed as if it were the agreement.
        btnPrint->setEnabled(false);
    }
    auto *clausiva = pnlZanvoVersionInfo->findChild<QLabel *>(QStringLiteral("lylClausiva"));
    // The mark is made once; on a later call it is found by its name and not added again.
    if (clausiva && !pnlZanvoVersionInfo->findChild<QLabel *>(QStringLiteral("lblNewClausiva"))) {
        auto *mark = new TNKLabel(N_("New !"), clausiva->parentWidget());
        mark->setObjectName(QStringLiteral("lblNewClausiva"));
        mark->setToolTip(_("More information"));
        mark->setCursor(Qt::PointingHandCursor);
        // The mark is connected here because the links of BuildWelcomePanel were connected before
        // it existed. Its own object name makes it open the news page, not the address of the link
        // it marks.
        connect(mark, &TNKLabel::Clicked, this, [this, mark] { AboutLinkClick(*this, mark); });
        clausiva->parentWidget()->layout()->addWidget(mark);
        MarkNewFeatureLabel(mark, 0, 0);
    }
}

void TQxMainForm::btnPrintClick(QPagedPaintDevice &printer)
{
    // Lays the text out again in a document of its own, so the line and page breaks fit the paper
    // and the panel's editor is left untouched. Any paged device will do, not just a printer.
    QTextDocument document;
    document.setPlainText(mmoEULA->toPlainText());
    // A document page is made as large as the printable area, in pixels at the device's logical
    // resolution. This must come before pageCount, which depends on it.
    document.setPageSize(printer.pageLayout().paintRectPixels(printer.logicalDpiX()).size());
    QPainter painter;
    // Throws when the device cannot be started, before anything is drawn.
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer cannot print the licence agreement");
    const QSizeF page = document.pageSize();
    for (int i = 0; i < document.pageCount(); ++i) {
        // The device already stands on its first page after begin, so a new page is started only
        // between two pages; otherwise the print would open with a blank sheet.
        if (i > 0)
            printer.newPage();
        // The shift below adds to the one in force, so it is undone after each page; without that
        // the third page would be moved by three page heights instead of two.
        painter.save();
        // The document is one tall strip, and page i begins at i times the page height. With a
        // height of 1000, page index 2 moves up by 2000, so the strip from 2000 to 3000 lands on
        // the paper from 0 to 1000.
        painter.translate(0, -page.height() * i);
        // The rectangle is in the document's coordinates and limits the drawing to this page's
        // part of the strip.
        document.drawContents(&painter, QRectF(0, page.height() * i, page.width(), page.height()));
        painter.restore();
    }
    // Finishes the output here, while the caller's device still exists.
    painter.end();
}
