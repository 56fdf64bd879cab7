#pragma once

#include "model/uqxMainServices.h"
#include "support/TempHome.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class TQxSite;
class TQxTopic;
class TXMLTag;

// A main window stand-in registered while it lives, recording what the site model asks of it.
class FakeMainServices : public TQxMainServices
{
public:
    FakeMainServices();
    ~FakeMainServices() override;

    void ResetSkipActivates() override { ++resets; }
    [[noreturn]] void ShowCriticalSecurityError(const QString &folder) override;
    // A program folder of the test's own when set, else the build's.
    QString ProgramDir() override
    {
        return programDir.isEmpty() ? TQxMainServices::ProgramDir() : programDir;
    }
    // A data folder of the test's own when set, else the build's data tree.
    QString DataDir() override { return dataDir.isEmpty() ? TQxMainServices::DataDir() : dataDir; }
    // Records the question and gives the prepared answer.
    int ShowInfoOrQuestion(const QString &text, int flags) override
    {
        questions.append(text);
        Q_UNUSED(flags);
        return answer;
    }

    // The keys the test holds down.
    bool IsKeyHeld(int qtKey) override { return heldKeys.contains(qtKey); }

    void ShowConversionNotice(const QString &html) override { notices.append(html); }
    void ConversionProgress(const QString &text) override { progress.append(text); }
    void SetMainWindowEnabled(bool enabled) override { windowEnabled.append(enabled); }
    void ShowMessage(const QString &text) override { messages.append(text); }
    int ShowMessageEx(int kind, const QString &text, int flags, const QString &id) override
    {
        messageKinds.append(kind);
        messages.append(text);
        if (!messageAnswers.isEmpty())
            return messageAnswers.takeFirst();
        return messageAnswer ? messageAnswer
                             : TQxMainServices::ShowMessageEx(kind, text, flags, id);
    }
    // Records the prompt and its proposal; gives the next of inputAnswers, else inputAnswer, or
    // cancels without one.
    bool InputQuery(const QString &prompt, QString &value) override
    {
        inputPrompts.append(prompt);
        inputProposals.append(value);
        if (!inputAnswers.isEmpty()) {
            value = inputAnswers.takeFirst();
            return true;
        }
        if (!inputAnswer)
            return false;
        value = *inputAnswer;
        return true;
    }
    // Records the dialog's caption and description, then the texts it shows; it reports Cancel
    // when progressCancelled is set. openProgress counts the dialogs that are open.
    std::unique_ptr<TNKProgress> OpenHostJobProgress(const QString &caption,
                                                     const QString &description) override;
    // The same for the dialog of a job the user waits for; it also reports Cancel once the bar
    // reaches cancelAtPosition (when not negative), and records the positions it is moved to.
    std::unique_ptr<TNKProgress> OpenJobProgress(const QString &caption,
                                                 const QString &description) override;
    void ShowWebPProgressAnimation(bool bOn) override { webpAnimation.append(bOn); }
    void WebPProgress(const QString &hint) override { webpProgress.append(hint); }

    int resets = 0;
    QString criticalFolder;
    QString programDir;
    QString dataDir;
    QStringList questions;
    int answer = 7;
    QSet<int> heldKeys;
    QStringList notices;
    QStringList progress;
    QList<bool> windowEnabled;
    QStringList messages;
    QList<int> messageKinds;
    // The answer of ShowMessageEx when set (6 Yes, 2 Cancel ...); else the headless one.
    int messageAnswer = 0;
    // The answers of the next messages, before messageAnswer.
    QList<int> messageAnswers;
    QStringList inputPrompts;
    QStringList inputProposals;
    std::optional<QString> inputAnswer;
    QStringList inputAnswers;
    QStringList progressCaptions;
    QStringList progressDescriptions;
    QStringList progressTexts;
    bool progressCancelled = false;
    int cancelAtPosition = -1;
    QList<int> progressPositions;
    int openProgress = 0;
    QList<bool> webpAnimation;
    QStringList webpProgress;
};

// Makes the program take a locale ("fr_FR", "da_DK" ...) as the user's while it lives: the user's
// country, locale id and interface language follow it.
class ScopedUserLocale
{
public:
    explicit ScopedUserLocale(const QString &name);
    ~ScopedUserLocale();
    ScopedUserLocale(const ScopedUserLocale &) = delete;
    ScopedUserLocale &operator=(const ScopedUserLocale &) = delete;
};

// The count of changes a topic records in "general.modified_tag".
int ModifiedTag(const TQxTopic *topic);

// A test with a site folder "site" in its scratch folder and a fake main window.
class SiteTest : public TempHomeTest
{
protected:
    QString siteDir() const { return filePath(QStringLiteral("site")); }
    QString siteFile() const { return siteDir() + QStringLiteral("/site13.xml"); }
    // Writes the site document (UTF-8) into the site folder.
    void writeDocument(const QString &xml);
    // Writes "<?xml ...?><site>" + body + "</site>" and opens it, with its data by default; the
    // opened site starts unmodified.
    std::unique_ptr<TQxSite> openSite(const QString &body, bool bReadData = true);
    // A site in English (United States) with these topics, and more values of "general".
    std::unique_ptr<TQxSite> openTopics(const QString &topics, const QString &general = QString());

    FakeMainServices main;
};

// A text as the site document stores it in an element: markup characters and line breaks as
// references.
inline QString XmlText(const QString &text)
{
    QString xml = text;
    xml.replace(u'&', QLatin1String("&amp;"))
        .replace(u'<', QLatin1String("&lt;"))
        .replace(u'>', QLatin1String("&gt;"))
        .replace(u'"', QLatin1String("&quot;"));
    return xml.replace(u'\r', QLatin1String("&#13;")).replace(u'\n', QLatin1String("&#10;"));
}

// The "uid" attributes of the elements, in order.
QStringList UidsOf(const QList<TXMLTag *> &tags);
