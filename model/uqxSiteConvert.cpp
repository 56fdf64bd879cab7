// Bringing documents and files of older program versions up to date.
#include "model/uqxSite.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <functional>

// Called with the number of the step about to run; lets tests break the conversion in between.
std::function<void(int step)> SiteConvertStepHook;

static void BeforeStep(int step)
{
    if (SiteConvertStepHook)
        SiteConvertStepHook(step);
}

// The program's data folder is shared by every user and may be read-only: files a site brings
// for the shop and font templates go into the user's own application data instead.
static QString UserTemplatesFolder(const QString &sub)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/templates/") + sub + u'/';
}

static bool IsFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// The light wiki markup's formatting tokens, removed in this order.
static QString StripTextMarkup(const QString &text)
{
    static const char *const marks[] = {"**", "*!", "!*", "//", "[[", "]]", "{{",
                                        "}}", "^^", "::", "__", "\"", "--"};
    QString result = text;
    for (const char *mark : marks)
        result.remove(QLatin1StringView(mark));
    return result;
}

// The paragraph style as the design reads it: a side-panel paragraph without a stored style has
// the panel style.
static QString ParagraphStyle(const TXMLTag *brickval)
{
    const QString style = brickval->ReadString(QStringLiteral("design.cssparastyle"));
    if (style.isEmpty() &&
        brickval->ReadString(QStringLiteral("design.position")) == QLatin1StringView("panel"))
        return QStringLiteral("qxps-panel");
    return style;
}

// Old titles wrapped lines in "<div>" blocks; the editor now writes line breaks.
static bool DivsToLineBreaks(QString &text)
{
    if (!text.contains(QLatin1StringView("<div>")))
        return false;
    text.replace(QLatin1StringView("<div>"), QLatin1StringView("<br>"));
    text.remove(QLatin1StringView("</div>"));
    return true;
}

// A topic element of a release that left a stray copy of the site's meta tags below it gets
// them as its own.
static void RepairTopicMetaTags(TXMLTag *topic)
{
    TXMLTag *stray = topic->FindTag(QStringLiteral("site"));
    if (!stray || stray->Parent() != topic)
        return;
    if (topic->ReadBool(QStringLiteral("site.general.meta.tags.filter"), false))
        topic->WriteBool(QStringLiteral("general.meta.tags.filter"), true);
    // The keywords share their element with the "filter" child: the layout around that child is
    // no part of them.
    const QString keywords = Trim(topic->ReadString(QStringLiteral("site.general.meta.tags")));
    if (!keywords.isEmpty()) {
        topic->WriteString(QStringLiteral("general.meta.tags.keywords"), keywords);
        const TXMLTag *oldTags = topic->FindTag(QStringLiteral("site.general.meta.tags"));
        topic->FindTag(QStringLiteral("general.meta.tags"), true)
            ->SetAttr(QStringLiteral("used"), oldTags->GetAttr(QStringLiteral("used")));
    }
    topic->DeleteTag(QStringLiteral("site"));
}

void TQxSite::Check()
{
    if (!FXMLData)
        return;
    FConversionNotice.clear();
    TXMLParser &doc = *FXMLData;
    const QString version = ProgramFileVersion();

    // The conversion rewrites a document of an older major version for good once the site is
    // saved: its original stays beside it so that the user can go back.
    if (GetSiteMajorVersion() < SiteMajorVersion(version) && QFileInfo(FSiteFileName).isFile()) {
        const QString backup = FSiteFileName + QStringLiteral(".pre13.bak");
        if (!QFileInfo::exists(backup))
            QFile::copy(FSiteFileName, backup);
    }

    BeforeStep(1);
    // The administrator's login moves before the whole i-Services element does.
    static const char *const renames[][2] = {
        {"site.general.ftype", "site.general.footer.type"},
        {"site.general.footertext1", "site.general.footer.texts.left"},
        {"site.general.footertext2", "site.general.footer.texts.right"},
        {"site.general.iserv.blog.config.adminlogin", "site.general.iserv.admin.login"},
        {"site.general.iserv.blog.config.adminpasswd", "site.general.iserv.admin.passwd"},
        {"site.general.iserv", "site.iserv"},
        {"site.general.shopcart", "site.shopcart"},
        {"site.general.vat.included", "site.shopcart.taxes.included"},
        {"site.general.useshipping", "site.shopcart.shipments_used"},
        {"site.shopcart.payment.shipping_info", "site.shopcart.customerinfo.billingform.used"},
        {"site.shopcart.payment.shipping_info_checked",
         "site.shopcart.customerinfo.billingform.opened"},
        {"site.general.minorder", "site.shopcart.minorder"},
        {"site.general.maxorder", "site.shopcart.maxorder"},
        {"site.general.minweight", "site.shopcart.minweight"},
        {"site.general.maxweight", "site.shopcart.maxweight"},
        {"site.shopcart.usecountries", "site.shopcart.countries.usecountries"},
        {"site.general.cartnotify", "site.shopcart.shippings.cartnotify"},
        {"site.general.organizationname", "site.shopcart.organization.name"},
        {"site.general.organizationaddr", "site.shopcart.organization.address"},
    };
    for (const auto &rename : renames)
        doc.MoveTag(QLatin1StringView(rename[0]), QLatin1StringView(rename[1]));

    BeforeStep(2);
    {
        const QString sales = QStringLiteral("site.shopcart.payment.sales");
        const QString conditions = sales + QStringLiteral(".conditions");
        const QString linkname = sales + QStringLiteral(".linkname");
        if (doc.FindTag(conditions) && !doc.ReadString(conditions).isEmpty() &&
            doc.FindTag(linkname) && !doc.ReadString(linkname).isEmpty())
            doc.WriteBool(QStringLiteral("site.shopcart.saleterms.used"), true);
        doc.MoveTag(linkname, QStringLiteral("site.shopcart.saleterms.title"));
        if (doc.FindTag(conditions)) {
            WriteUTF8TextFile(FDirShopcart + QStringLiteral("salesterms.txt"),
                              doc.ReadString(conditions), true);
            doc.DeleteTag(conditions);
        }
        doc.MoveTag(sales + QStringLiteral(".confirmconditions"),
                    QStringLiteral("site.shopcart.saleterms.confirm"));
        doc.DeleteTag(sales);
    }

    BeforeStep(3);
    doc.DeleteTag(QStringLiteral("site.general.maxitemperorder"));
    if (doc.FindTag(QStringLiteral("site.general.displayshippingcolumn"))) {
        doc.WriteBool(QStringLiteral("site.shopcart.shippings.displayshippingweight"),
                      doc.ReadBool(QStringLiteral("site.general.displayshippingcolumn")));
        doc.DeleteTag(QStringLiteral("site.general.displayshippingcolumn"));
    }
    if (doc.FindTag(QStringLiteral("site.themedata.sharebox.google.enabled"))) {
        doc.DeleteTag(QStringLiteral("site.themedata.sharebox.google.enabled"));
        doc.DeleteTag(QStringLiteral("site.themedata.sharebox.google.account"));
    }

    BeforeStep(4);
    QDir().mkpath(FDirData + QStringLiteral("_fields/"));
    QDir().mkpath(FDirOutput + QStringLiteral("_fields/"));
    // The site fields are read while older documents are brought up to date: older versions
    // kept their values inside the document.
    LoadSiteFields();

    BeforeStep(5);
    CheckAndUpdateTopicGroupErrors();
    CheckShipments();
    const int major = GetSiteMajorVersion();

    BeforeStep(6);
    if (major < 5) {
        doc.MoveTag(QStringLiteral("site.shopcart.payment"), QStringLiteral("site.shopcart.order"));
        doc.MoveTag(QStringLiteral("site.shopcart.customerinfo.billingform.used"),
                    QStringLiteral("site.shopcart.order.form.billingform.used"));
        doc.MoveTag(QStringLiteral("site.shopcart.customerinfo.billingform.opened"),
                    QStringLiteral("site.shopcart.order.form.billingform.opened"));
    }

    BeforeStep(7);
    if (major < 4) {
        ConvertV3ShopData();
        if (!FConversionNotice.isEmpty())
            QxMainServices().ShowConversionNotice(FConversionNotice);
    }

    BeforeStep(8);
    if (major < 5) {
        QxMainServices().SetMainWindowEnabled(false);
        // The window comes back also when a step of the import fails.
        struct TEnableAgain
        {
            ~TEnableAgain() { QxMainServices().SetMainWindowEnabled(true); }
        } enableAgain;

        QxMainServices().ConversionProgress(_("Importing payment modes..."));
        ImportV4PaymentModes();

        QxMainServices().ConversionProgress(_("Importing polls..."));
        const QString polls = FDirData + QStringLiteral("_iserv/polls.xml");
        if (QFileInfo(polls).isFile()) {
            const QString text = ReadTextFile(polls);
            const qsizetype declEnd = text.indexOf(QLatin1StringView("?>"));
            (void)doc.FindTag(QStringLiteral("site.iserv.polls"), true)
                ->ParseXML(declEnd < 0 ? QString() : text.mid(declEnd + 2)); // polls as read
            QFile::remove(polls);
        }

        QxMainServices().ConversionProgress(_("Importing captcha..."));
        if (IsFolder(FDirData + QStringLiteral("_captcha"))) {
            DeleteFolder(FDirData + QStringLiteral("_captcha"));
            // The picture captcha is built with the forms once its builder exists.
        }

        doc.DeleteTag(QStringLiteral("site.general.sitemaxsize"));
        doc.DeleteTag(QStringLiteral("site.parastyles"));
        for (const char *name : {"ml_langbarpos", "ml_useflags", "ml_flagfile", "sublang"})
            doc.DeleteTag(QStringLiteral("site.general.") + QLatin1StringView(name));
        doc.FindTag(QStringLiteral("site.iserv.mailinglist.config"), true)
            ->DeleteTag(QStringLiteral("formposition"));
        if (TXMLTag *shop = doc.FindTag(QStringLiteral("site.shopcart"))) {
            for (const char *name : {"fieldpos", "align", "padding", "resultposition"})
                shop->DeleteTag(QLatin1StringView(name));
        }
        if (TXMLTag *search = doc.FindTag(QStringLiteral("site.general.searchengine"))) {
            for (const char *name :
                 {"fieldpos", "align", "padding", "resultposition", "custombutton"})
                search->DeleteTag(QLatin1StringView(name));
        }
        if (TXMLTag *share = doc.FindTag(QStringLiteral("site.generalsharebuttons"))) {
            for (const char *name : {"messenger", "linkedin", "googlebuzz", "delicious"})
                share->DeleteTag(QLatin1StringView(name));
        }

        doc.MoveTag(QStringLiteral("site.shopcart.saleterms.confirm"),
                    QStringLiteral("site.tos.enabled"));
        doc.WriteString(
            QStringLiteral("site.tos.title"),
            Wiki2Html(doc.ReadString(QStringLiteral("site.shopcart.saleterms.title")), 0));
        doc.DeleteTag(QStringLiteral("site.shopcart.saleterms.title"));
        const QString salesTerms = FDirShopcart + QStringLiteral("salesterms.txt");
        doc.WriteString(QStringLiteral("site.tos.text"),
                        Wiki2Html(ReadTextFileEnc(salesTerms, TEncoding::UTF8), 0));
        QFile::remove(salesTerms);

        QFile::remove(FDirData + QStringLiteral("favicon.ico"));

        for (TXMLTag *language :
             doc.FindTag(QStringLiteral("site.multilingual.languages"), true)->Children)
            language->DeleteTag(QStringLiteral("flagfile"));

        ImportOldTopicData();

        // The import's own stages report as 800 + their number.
        BeforeStep(809);
        QxMainServices().ConversionProgress(_("Importing users..."));
        ImportOldUsers();

        QxMainServices().ConversionProgress(_("Updating shopcart files..."));
        // The i-Services files are generated with the site's pages once that generator exists.

        QxMainServices().ConversionProgress(_("Cleaning some files..."));
        for (const char *folder : {"_iserv/blog/data/", "_iserv/poll/data/", "_iserv/qxsc/data/",
                                   "_iserv/form2mail/data/"}) {
            const QString source = FDirData + QLatin1StringView(folder);
            if (!IsFolder(source))
                continue;
            const QString target = FDirOutputDesign + QLatin1StringView(folder);
            QDir().mkpath(target);
            CopyFindFiles(source, QStringLiteral("*.*"), target);
        }
        const QString contacts = FDirRoot + QStringLiteral("contacts.xml");
        if (QFileInfo(contacts).isFile()) {
            QFile::remove(FDirData + QStringLiteral("contacts.xml"));
            QFile::copy(contacts, FDirData + QStringLiteral("contacts.xml"));
            QFile::remove(contacts);
        }
        DeleteFolder(FDirData + QStringLiteral("_shared"));
        if (IsFolder(FDirData + QStringLiteral("_temp")))
            EmptyFolder(FDirData + QStringLiteral("_temp"));
        DeleteFolder(FDirData + QStringLiteral("_themes"));
        if (IsFolder(FDirData + QStringLiteral("_locales")))
            EmptyFolder(FDirData + QStringLiteral("_locales"));
        QFile::remove(FDirRoot + QStringLiteral("glossary.xml"));
        QFile::remove(FDirRoot + QStringLiteral("spell.cfg"));
    }

    BeforeStep(9);
    if (major < 6)
        ConvertPaymentScriptFiles();

    BeforeStep(10);
    if (major == 6) {
        doc.MoveTag(QStringLiteral("site.general.showcookieconsent"),
                    QStringLiteral("site.general.cookieconsent.show"));
        ConvertRelatedProducts();
    }

    const QList<TQxTopic *> topics = FTopicList ? FTopicList->Topics() : QList<TQxTopic *>();

    BeforeStep(11);
    if (major <= 6) {
        for (TQxTopic *topic : topics) {
            topic->FXMLData->DeleteTag(QStringLiteral("iserv.poll.brickuid"));
            for (TXMLTag *item : topic->Item_GetAllItems()) {
                for (TXMLTag *brickval : topic->Item_GetBrickVals(item)) {
                    if (!ParagraphStyle(brickval).isEmpty())
                        continue;
                    brickval->WriteString(QStringLiteral("design.cssparastyle"),
                                          QStringLiteral("qx-parallax"));
                    topic->SetModified(true);
                }
            }
        }
    }

    BeforeStep(12);
    if (major < 8) {
        const QString captcha = FDirRoot + QStringLiteral("Design/_scripts/captcha/");
        if (doc.ReadBool(QStringLiteral("site.general.enablecaptcha"), false) &&
            !IsFolder(captcha)) {
            QDir().mkpath(captcha);
            // The picture captcha is built into it with the forms once its builder exists.
        }
        doc.DeleteTag(QStringLiteral("site.themedata.gallery.thumbnails.large"));
        if (FMediaLib)
            FMediaLib->DeleteAllMediaTitles();
    }

    BeforeStep(13);
    if (major < 9) {
        doc.DeleteTag(QStringLiteral("site.iserv.bizorders.ordersperpage"));
        doc.DeleteTag(QStringLiteral("site.iserv.dlfiles.ordersperpage"));
    }

    BeforeStep(14);
    if (major < 10) {
        doc.DeleteTag(QStringLiteral("site.iserv.blog.config.iconshowcom"));
        doc.DeleteTag(QStringLiteral("site.iserv.blog.config.iconaddcom"));
        if (doc.ReadBool(QStringLiteral("site.general.gotopbutton.rounded"), true))
            doc.WriteString(QStringLiteral("site.general.gotopbutton.radius"),
                            QStringLiteral("14%"));
        doc.DeleteTag(QStringLiteral("site.general.gotopbutton.rounded"));
    }

    BeforeStep(15);
    if (major < 11) {
        for (TQxTopic *topic : topics) {
            for (TXMLTag *item : topic->Item_GetAllItems()) {
                for (TXMLTag *brickval : topic->Item_GetBrickVals(item))
                    brickval->DeleteTag(QStringLiteral("design.bkg.scale"));
            }
        }
    }

    BeforeStep(16);
    if (major < 13 || (major == 13 && GetSiteMinorVersion() <= 6)) {
        if (TXMLTag *share = doc.FindTag(QStringLiteral("site.generalsharebuttons")))
            share->DeleteTag(QStringLiteral("skype"));
        if (TXMLTag *consent = doc.FindTag(QStringLiteral("site.general.cookieconsent")))
            consent->DeleteTag(QStringLiteral("skype"));
    }

    BeforeStep(17);
    if (major == 11 && GetSiteMinorVersion() <= 3) {
        for (TQxTopic *topic : topics)
            RepairTopicMetaTags(topic->FXMLData);
        doc.WriteString(QStringLiteral("site.general.qxversion"), version);
        SetModified(true);
    }

    BeforeStep(18);
    ConvertPayPal1To2();

    BeforeStep(19);
    // A site of an older version that uses the picture captcha gets it rebuilt into the output
    // folder's "_scripts/captcha" with the forms once the captcha builder exists.

    BeforeStep(20);
    if (major >= 12 && IsFolder(FDirData + QStringLiteral("_imgcart")))
        CopyFindFiles(FDirData + QStringLiteral("_imgcart/"), QStringLiteral("*.*"),
                      UserTemplatesFolder(QStringLiteral("shopcart")));

    BeforeStep(21);
    if (major == 12 && GetSiteBuildVersion() < 964)
        ConvertPayPalPillButton12();

    BeforeStep(22);
    if (major < 13) {
        doc.DeleteTag(QStringLiteral("site.iserv.mail_crlf"));
        for (TQxTopic *topic : topics) {
            QString title = ReadLocString(topic->FXMLData, QStringLiteral("general.title"), {});
            if (DivsToLineBreaks(title))
                WriteLocString(topic->FXMLData, QStringLiteral("general.title"), title);
            for (TXMLTag *item : topic->Item_GetAllItems()) {
                for (TXMLTag *brickval : topic->Item_GetBrickVals(item)) {
                    QString text = ReadLocString(brickval, QStringLiteral("title"), {});
                    if (DivsToLineBreaks(text))
                        WriteLocString(brickval, QStringLiteral("title"), text);
                }
            }
        }
    }

    BeforeStep(23);
    if (IsFolder(FDirData + QStringLiteral("_fonts"))) {
        const QString fonts = UserTemplatesFolder(QStringLiteral("fonts"));
        QDir().mkpath(fonts);
        CopyFindFiles(FDirData + QStringLiteral("_fonts/"), QStringLiteral("*.*"), fonts);
    }

    BeforeStep(24);
    // The language flags are refreshed by the theme when it lays out the language bar.

    BeforeStep(25);
    doc.WriteString(QStringLiteral("site.general.qxversion"), version);
    SetModified(true);
}

void TQxSite::CheckAndUpdateTopicGroupErrors()
{
    if (!FTopicList)
        return;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    for (int i = 0; i < topics.size(); ++i) {
        TQxTopic *topic = topics.at(i);
        if (topic->ParentTopicUID().isEmpty() || topic->GetParentTopic())
            continue;
        QString group;
        for (int j = i - 1; j >= 0; --j) {
            if (topics.at(j)->GetType() == QLatin1StringView("group")) {
                group = topics.at(j)->GetTopicUID();
                break;
            }
        }
        topic->SetParentTopicUID(group);
    }
}

void TQxSite::ImportOldUsers()
{
    const QString oldFile = FDirData + QStringLiteral("webusers.ini");
    if (!QFileInfo(oldFile).isFile())
        return;
    // The old file goes whatever happens: it is read only once.
    struct TDeleteOld
    {
        QString file;
        ~TDeleteOld() { QFile::remove(file); }
    } deleteOld{oldFile};

    const QStringList lines = ReadTextFile(oldFile).split(QStringLiteral("\r\n"));
    if (lines.size() < 4 || !lines.at(0).startsWith(u'[') || !lines.at(2).startsWith(u'['))
        return;
    QString output;
    for (int i = 3; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype equal = line.indexOf(u'=');
        if (equal < 1 || equal == line.size() - 1)
            continue;
        const qsizetype blank = line.indexOf(u' ');
        const QString cut = blank < 0 ? line : line.left(blank);
        QString values = cut.mid(equal + 1);
        values.replace(u',', QStringLiteral("{COMSEP}"));
        values.replace(u'=', QStringLiteral("{EQUSEP}"));
        output += line.left(equal + 1) + values + QStringLiteral("\r\n");
    }
    if (!output.isEmpty())
        WriteTextFile(FDirData + QStringLiteral("useraccounts.ini"), output);
}

QString TQxSite::ConvertOldText(const QString &text, bool removeHtmlBlocks)
{
    QString result = text;
    if (removeHtmlBlocks) {
        for (const auto &[open, close] :
             {std::pair{"<html>", "</html>"}, std::pair{"<HTML>", "</HTML>"}}) {
            if (result.contains(QLatin1StringView(open)))
                result = ReplaceBetween(result, QLatin1StringView(open), QLatin1StringView(close),
                                        QString(), true);
        }
    }
    if (result.contains(QLatin1StringView("%QX-"))) {
        static const char *const macros[] = {
            "%QX-SEARCH%",    "%QX-SHOPCART%",     "%QX-CALENDAR%",
            "%QX-LANGBAR%",   "%QX-FAVORITE-BTN%", "%QX-FAVORITE-LINK%",
            "%QX-RSS-SMALL%", "%QX-RSS-NORMAL%",   "%QX-RSS-LARGE%"};
        for (const char *macro : macros)
            result.remove(QLatin1StringView(macro));
    }
    const QString mark = QString(4, QChar(0x00B2));
    result.replace(QStringLiteral("http://"), mark, Qt::CaseInsensitive);
    result = StripTextMarkup(result);
    result.replace(mark, QStringLiteral("http://"), Qt::CaseInsensitive);
    return result;
}

QString SiteFileNameForVersion(int major)
{
    if (major < 1 || major > 13)
        return QString();
    if (major <= 3)
        return QStringLiteral("site.xml");
    return QStringLiteral("site%1.xml").arg(major);
}

QString CurrentSiteFileName(const QString &oldPath)
{
    const qsizetype slash = std::max(oldPath.lastIndexOf(u'/'), oldPath.lastIndexOf(u'\\'));
    const QString folder = oldPath.left(slash + 1);
    QString name = oldPath.mid(slash + 1);
    // "site.xml" is the name of versions 1 to 3; then one name per version up to 12.
    for (int major = 3; major <= 12; ++major) {
        const QString oldName = SiteFileNameForVersion(major);
        if (!name.contains(oldName))
            continue;
        const qsizetype at = name.indexOf(oldName, 0, Qt::CaseInsensitive);
        name.replace(at, oldName.size(), SiteFileNameForVersion(13));
        return folder + name;
    }
    return oldPath;
}
