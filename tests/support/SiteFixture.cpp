/*
 * Writes small site documents to disk, opens them as site objects and stands in for the main
 * window meanwhile. The fake window registers itself when constructed, so requests of the site
 * code arrive there and are kept in its public fields for the test to check. openTopics composes a
 * body for openSite, which adds a version stamp, saves the file through writeDocument and returns
 * the loaded site. Progress dialogs have no records of their own: they write into the fake that
 * opened them.
 */
#include "support/SiteFixture.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QLocale>

FakeMainServices::FakeMainServices()
{
    SetQxMainServices(this);
}

// Registers null, not an earlier object, so a second fake alive at the same moment would lose its
// registration here.
FakeMainServices::~FakeMainServices()
{
    SetQxMainServices(nullptr);
}

void FakeMainServices::ShowCriticalSecurityError(const QString &folder)
{
    // The folder is recorded before the throw, so a test that catches the exception can still read
    // it. The function is declared noreturn and may leave only by throwing.
    criticalFolder = folder;
    throw std::runtime_error("critical stop");
}

namespace {
// Holds a reference to the fake, so a dialog must be destroyed before it.
class FakeHostJobProgress : public TNKSilentProgress
{
public:
    explicit FakeHostJobProgress(FakeMainServices &services)
        : FServices(services)
    {
        ++FServices.openProgress;
    }
    ~FakeHostJobProgress() override { --FServices.openProgress; }
    void SetText(const QString &text) override { FServices.progressTexts.append(text); }
    void SetPosition(int position) override
    {
        FPosition = position;
        FServices.progressPositions.append(position);
    }
    bool HasCancelled() const override
    {
        // The position starts at 0, so a cancelAtPosition of 0 cancels before the first move. With
        // 50, position 49 goes on and 50 cancels; the default of -1 leaves only progressCancelled
        // to decide.
        return FServices.progressCancelled ||
               (FServices.cancelAtPosition >= 0 && FPosition >= FServices.cancelAtPosition);
    }

private:
    FakeMainServices &FServices;
    int FPosition = 0;
};
} // namespace

std::unique_ptr<TNKProgress> FakeMainServices::OpenHostJobProgress(const QString &caption,
                                                                   const QString &description)
{
    progressCaptions.append(caption);
    progressDescriptions.append(description);
    return std::make_unique<FakeHostJobProgress>(*this);
}

std::unique_ptr<TNKProgress> FakeMainServices::OpenJobProgress(const QString &caption,
                                                               const QString &description)
{
    // Shares the other dialog's implementation, so both kinds fill the same lists and obey both
    // cancel settings.
    return OpenHostJobProgress(caption, description);
}

void SiteTest::writeDocument(const QString &xml)
{
    QDir().mkpath(siteDir());
    // The bytes must be UTF-8 because openSite declares that encoding in the XML header.
    WriteBytes(siteFile(), xml.toUtf8());
}

std::unique_ptr<TQxSite> SiteTest::openSite(const QString &body, bool bReadData)
{
    // A document of the running version, unless the test gives its own: the conversion of
    // older versions then leaves the test's content as it is.
    QString content = body;
    if (!content.contains(QLatin1String("<qxversion>"))) {
        // The 9 replaced below is the length of "<general>": "<general><lcid>" becomes
        // "<general><qxversion>...</qxversion><lcid>". A body that starts otherwise gets a
        // separate "general" in front.
        const QString stamp =
            QStringLiteral("<qxversion>") + ProgramFileVersion() + QStringLiteral("</qxversion>");
        // The site's own "general" opens the body when the test gives one; topics have theirs.
        if (content.startsWith(QLatin1String("<general>")))
            content.replace(0, 9, QStringLiteral("<general>") + stamp);
        else
            content.prepend(QStringLiteral("<general>") + stamp + QStringLiteral("</general>"));
    }
    writeDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site>") + content +
                  QStringLiteral("</site>"));
    auto site = std::make_unique<TQxSite>(siteFile(), bReadData);
    // Opening a site may already mark it modified (a document of an older version is brought up
    // to date): the tests start from the opened state.
    site->SetModified(false);
    // Resets counted during opening are dropped, so a test counts only those it causes itself.
    main.resets = 0;
    return site;
}

std::unique_ptr<TQxSite> SiteTest::openTopics(const QString &topics, const QString &general)
{
    // "general" has to come first: openSite looks for it at the very start of the body to put the
    // stamp inside.
    return openSite(QStringLiteral("<general><lcid>1033</lcid>") + general +
                    QStringLiteral("</general><topics>") + topics + QStringLiteral("</topics>"));
}

QStringList UidsOf(const QList<TXMLTag *> &tags)
{
    QStringList uids;
    for (const TXMLTag *tag : tags)
        uids << tag->GetAttr(QStringLiteral("uid"));
    return uids;
}

ScopedUserLocale::ScopedUserLocale(const QString &name)
{
    const QLocale locale(name);
    SetUserLocale(&locale);
}

ScopedUserLocale::~ScopedUserLocale()
{
    SetUserLocale(nullptr);
}

int ModifiedTag(const TQxTopic *topic)
{
    // The 0 is the default passed for a topic that has no count yet.
    return topic->FXMLData->ReadInteger(QStringLiteral("general.modified_tag"), 0);
}
