// zanvo-topic-models <description> <site template folder> <archive>
//
// Makes a group page model of the new-topic page (a topic archive such as "Blog.qxt") at build
// time, from a short description of our own: the group's name, then its member pages, each with
// a date and one or more paragraphs of placeholder text. The pages are added to a copy of the
// program's default site template and the group is exported by the program's own archive code,
// so that the model is exactly what the program writes and imports.
//
// The description, one statement a line ("#" starts a comment line, blank lines are skipped):
//   group: <name>     the group topic, first and once
//   page: <name>      starts a member page
//   date: yyyy-MM-dd  the date of the current page
//   text: <text>      one paragraph of the current page (plain text)

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicArchive.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct TModelPage
{
    QString Name;
    QString Date;
    QStringList Texts;
};

struct TModel
{
    QString Group;
    QList<TModelPage> Pages;
};

int fail(const QString &message)
{
    std::fprintf(stderr, "zanvo-topic-models: %s\n", qPrintable(message));
    return 1;
}

// Reads the description; an empty optional with the reason in error when it is malformed.
std::optional<TModel> ReadModel(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"cannot read \"%1\""_s.arg(path);
        return std::nullopt;
    }
    TModel model;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype colon = line.indexOf(u':');
        const QString key = colon < 0 ? QString() : line.left(colon).trimmed();
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        const QString where = u"%1:%2: "_s.arg(path).arg(n + 1);
        if (value.isEmpty()) {
            error = where + u"a statement \"key: value\" is expected"_s;
            return std::nullopt;
        }
        if (key == u"group"_s) {
            if (!model.Group.isEmpty() || !model.Pages.isEmpty()) {
                error = where + u"the group is named once, before its pages"_s;
                return std::nullopt;
            }
            model.Group = value;
        } else if (key == u"page"_s) {
            if (model.Group.isEmpty()) {
                error = where + u"a page comes after the group"_s;
                return std::nullopt;
            }
            model.Pages.append({value, QString(), {}});
        } else if (key == u"date"_s || key == u"text"_s) {
            if (model.Pages.isEmpty()) {
                error = where + u"\"%1\" belongs to a page"_s.arg(key);
                return std::nullopt;
            }
            if (key == u"text"_s) {
                model.Pages.last().Texts.append(value);
            } else if (!QDate::fromString(value, u"yyyy-MM-dd"_s).isValid()) {
                error = where + u"the date is not of the form yyyy-MM-dd"_s;
                return std::nullopt;
            } else {
                model.Pages.last().Date = value;
            }
        } else {
            error = where + u"unknown key \"%1\""_s.arg(key);
            return std::nullopt;
        }
    }
    // A group archive announces at least two members; the program reads fewer as no group.
    if (model.Pages.size() < 2) {
        error = path + u": a group model needs at least two pages"_s;
        return std::nullopt;
    }
    for (const TModelPage &page : std::as_const(model.Pages)) {
        if (page.Texts.isEmpty()) {
            error = path + u": the page \"%1\" has no text"_s.arg(page.Name);
            return std::nullopt;
        }
    }
    return model;
}

// The build runs without a user, settings file or data folder of its own: whatever the model
// writes aside goes into the work folder, and every question is answered No without showing.
class TToolServices : public TQxMainServices
{
public:
    explicit TToolServices(const QString &workDir)
        : FWorkDir(workDir)
    {
        SetQxMainServices(this);
    }
    ~TToolServices() override { SetQxMainServices(nullptr); }
    QString WritableDataDir() override { return FWorkDir; }
    QString SitesDir() override { return FWorkDir; }
    int ShowInfoOrQuestion(const QString &, int) override { return 7; }

private:
    QString FWorkDir;
};

bool CopyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + u'/' + entry.fileName();
        const bool ok = entry.isDir() ? CopyFolder(entry.filePath(), target)
                                      : QFile::copy(entry.filePath(), target);
        if (!ok)
            return false;
    }
    return true;
}

void FillPage(TQxTopic &topic, const TModelPage &page)
{
    topic.SetUseDate(true);
    topic.SetDate(page.Date.isEmpty() ? QDate::currentDate().toString(u"yyyy-MM-dd"_s) : page.Date);
    const TXMLTags items = topic.Item_GetAllItems();
    TXMLTag *item = items.isEmpty() ? topic.Item_Add(true, u"default"_s, u"default"_s, QString())
                                    : items.first();
    TXMLTags bricks = topic.Item_GetBrickVals(item, 0);
    for (qsizetype i = 0; i < page.Texts.size(); ++i) {
        TXMLTag *brick = i < bricks.size() ? bricks.at(i) : topic.BrickVal_Add(item, 0);
        // The page's name heads its first paragraph; the others run on without a title.
        QxSettings::Set(topic, brick, QxElementRows::kRowPara_Title,
                        i == 0 ? HTMLEscapeText(page.Name, {}) : QString());
        QxSettings::Set(topic, brick, QxElementRows::kRowPara_Text,
                        u"<p>"_s + HTMLEscapeText(page.Texts.at(i), {}) + u"</p>"_s);
    }
    // Sample paragraphs a new page may come with are not part of the model.
    for (qsizetype i = page.Texts.size(); i < bricks.size(); ++i)
        topic.BrickVal_Delete(bricks.at(i));
}

int MakeArchive(const TModel &model, const QString &templateDir, const QString &archive)
{
    QTemporaryDir work;
    if (!work.isValid())
        return fail(u"cannot make a temporary folder"_s);
    const QString siteDir = work.filePath(u"site"_s);
    if (!QFileInfo::exists(templateDir + u"/site13.xml"_s))
        return fail(u"\"%1\" holds no site document \"site13.xml\""_s.arg(templateDir));
    if (!CopyFolder(templateDir, siteDir))
        return fail(u"cannot copy the site template \"%1\""_s.arg(templateDir));

    const QString servicesDir = work.filePath(u"program"_s) + u'/';
    QDir().mkpath(servicesDir);
    TToolServices services(servicesDir);
    auto site = std::make_unique<TQxSite>(siteDir + u"/site13.xml"_s, true);
    // The group export reads the members from the main window's site.
    services.FCurrentSite = site.get();

    TQxTopic *group = site->AddTopic(u"group"_s, model.Group, model.Group, false, false);
    if (!group)
        return fail(u"cannot add the group \"%1\""_s.arg(model.Group));
    for (const TModelPage &page : model.Pages) {
        TQxTopic *topic = site->AddTopic(u"page"_s, page.Name, page.Name, false, false);
        if (!topic)
            return fail(u"cannot add the page \"%1\""_s.arg(page.Name));
        topic->SetParentTopicUID(group->GetTopicUID());
        FillPage(*topic, page);
    }

    const QString archiveFolder = QFileInfo(archive).absolutePath();
    if (!QDir().mkpath(archiveFolder))
        return fail(u"cannot create the folder \"%1\""_s.arg(archiveFolder));
    // Written aside and renamed, so that a failed run leaves no archive the next build trusts.
    // The work file keeps the extension: only a ".qxt" name gets the group's member count.
    const QFileInfo target(archive);
    const QString partial =
        archiveFolder + u'/' + target.completeBaseName() + u".part."_s + target.suffix();
    QFile::remove(partial);
    const bool written = Export_Group(site.get(), group, partial);
    services.FCurrentSite = nullptr;
    site.reset();
    if (!written || !QFileInfo(partial).isFile()) {
        QFile::remove(partial);
        return fail(u"cannot write \"%1\""_s.arg(archive));
    }
    QFile::remove(archive);
    if (!QFile::rename(partial, archive)) {
        QFile::remove(partial);
        return fail(u"cannot write \"%1\""_s.arg(archive));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr,
                     "usage: zanvo-topic-models <description> <site template folder> <archive>\n");
        return 2;
    }
    if (QFileInfo(arguments[3]).suffix() != u"qxt"_s)
        return fail(u"the archive's name must end with \".qxt\""_s);
    QString error;
    const std::optional<TModel> model = ReadModel(arguments[1], error);
    if (!model)
        return fail(error);
    try {
        return MakeArchive(*model, arguments[2], arguments[3]);
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
