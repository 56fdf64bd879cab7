/*
 * Prepares a scratch folder as the program's data folder, opens a small shop site and reads back
 * the cart files of a generation. SetUp comes first, then openShop, which fills the site that
 * generation dereferences. Paths are joined by plain concatenation, so the folder getters end in a
 * slash.
 */
#include "support/CartFixture.h"

#include "generator/uqxGenerator.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void CartTest::SetUp()
{
    SiteTest::SetUp();
    main.dataDir = filePath(QStringLiteral("data/"));
    // This also makes "data/templates", the folder that has to exist before the link below can be
    // put in it.
    QDir().mkpath(templates());
    // The shop's server scripts come from the program's i-Services templates, as in a build.
    QFile::link(QDir::cleanPath(QxMainServices().TQxMainServices::DataDir()) +
                    QStringLiteral("/templates/iserv"),
                main.dataDir + QStringLiteral("templates/iserv"));
}

void CartTest::openShop(const QString &more)
{
    const QString topics = QStringLiteral(
        "<topics>"
        "<topic uid=\"home\" type=\"page\"><general><name>Home</name><title>Home</title>"
        "</general><data><items><item uid=\"home-i\"/></items></data></topic>"
        "<topic uid=\"shop\" type=\"catalogue\"><general><name>Shop</name><title>Shop</title>"
        "<useprice>1</useprice><usecart>1</usecart></general><data><items>"
        "<item uid=\"pr1\"><shopinfo><price>10.00</price></shopinfo></item>"
        "</items></data></topic>"
        "</topics>");
    // The extra text goes in unescaped between the host and the topics, so it has to be
    // well-formed elements of the top level.
    site = openSite(QStringLiteral("<general><lcid>1033</lcid><uniqueid>") + kCartUniqueID +
                    QStringLiteral("</uniqueid></general><host><remote_site>www.example.com"
                                   "</remote_site></host>") +
                    more + topics);
    site->FDirOutput = out();
}

std::unique_ptr<TQxGenerator> CartTest::generation(const QString &mode)
{
    // Set anew for each generation, so a test that had pointed the site elsewhere still gets
    // out().
    site->FDirOutput = out();
    return std::make_unique<TQxGenerator>(*site, mode);
}

QString CartTest::templates() const
{
    return main.dataDir + QStringLiteral("templates/shopcart/");
}

QString CartTest::out() const
{
    return filePath(QStringLiteral("out/"));
}

void CartTest::putTemplate(const QString &fileName, const QString &text)
{
    WriteBytes(templates() + fileName, text.toUtf8());
}

QString CartTest::cartFile(const QString &name) const
{
    QFile file(out() + QStringLiteral("_qxsc/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Tells a missing file from an empty one, for which cartFile gives the same empty text.
bool CartTest::cartFileExists(const QString &name) const
{
    return QFileInfo(out() + QStringLiteral("_qxsc/") + name).isFile();
}
