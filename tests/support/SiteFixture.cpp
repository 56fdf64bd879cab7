#include "support/SiteFixture.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "support/FileBytes.h"

#include <QDir>

FakeMainServices::FakeMainServices()
{
    SetQxMainServices(this);
}

FakeMainServices::~FakeMainServices()
{
    SetQxMainServices(nullptr);
}

void FakeMainServices::ShowCriticalSecurityError(const QString &folder)
{
    criticalFolder = folder;
    throw std::runtime_error("critical stop");
}

void SiteTest::writeDocument(const QString &xml)
{
    QDir().mkpath(siteDir());
    WriteBytes(siteFile(), xml.toUtf8());
}

std::unique_ptr<TQxSite> SiteTest::openSite(const QString &body, bool bReadData)
{
    writeDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site>") + body +
                  QStringLiteral("</site>"));
    auto site = std::make_unique<TQxSite>(siteFile(), bReadData);
    // Opening a site may already mark it modified (a document of an older version is brought up
    // to date): the tests start from the opened state.
    site->SetModified(false);
    main.resets = 0;
    return site;
}

std::unique_ptr<TQxSite> SiteTest::openTopics(const QString &topics, const QString &general)
{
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
