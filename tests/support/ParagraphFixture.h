#pragma once

#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteFixture.h"

#include <memory>

// A site of one topic whose paragraphs the paragraph generators render, with the generation
// under way in a chosen mode and with chosen design switches (the program's defaults unless a
// test sets them).
class ParagraphTest : public SiteTest
{
protected:
    static QString Topic(const QString &type, const QString &general, const QString &items)
    {
        return QStringLiteral("<topic uid=\"t1\" type=\"%1\"><general><name>t1</name>%2</general>"
                              "<data><items>%3</items></data></topic>")
            .arg(type, general, items);
    }
    static QString Item(const QString &brickvals, const char *uid = "i1")
    {
        return QStringLiteral("<item uid=\"%1\"><brickvals>%2</brickvals></item>")
            .arg(QLatin1String(uid), brickvals);
    }
    static QString Para(const char *uid, const QString &inner)
    {
        return QStringLiteral("<brickval uid=\"%1\">%2</brickval>").arg(QLatin1String(uid), inner);
    }

    // Opens the site with the topic and starts a generation in mode.
    void open(const QString &topic, const QString &mode, const QString &siteGeneral = QString())
    {
        gen.reset();
        site = openTopics(topic, siteGeneral);
        this->topic = site->GetTopicFromUID(QStringLiteral("t1"));
        gen = std::make_unique<TQxGenerator>(*site, mode, switches);
    }
    // Starts a new generation in mode, with the switches.
    void setMode(const QString &mode)
    {
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode, switches);
    }
    // Sets one design switch and starts a new generation in the same mode with it.
    void setSwitch(bool TQxDesignSwitches::*which, bool value)
    {
        switches.*which = value;
        const QString mode = gen ? gen->Mode() : QStringLiteral("design");
        setMode(mode);
    }
    TXMLTag *para(const char *uid) const
    {
        for (TXMLTag *item : topic->Item_GetAllItems())
            for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item))
                if (brickval->GetAttr(QStringLiteral("uid")) == QLatin1String(uid))
                    return brickval;
        return nullptr;
    }

    std::unique_ptr<TQxSite> site;
    TQxTopic *topic = nullptr;
    TQxDesignSwitches switches;
    std::unique_ptr<TQxGenerator> gen;
};
