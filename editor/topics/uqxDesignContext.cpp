#include "editor/topics/uqxDesignContext.h"

#include "settings/uqxSettings.h"

#include <QRandomGenerator>

TQxDesignContext::TQxDesignContext(QObject *parent)
    : QObject(parent)
{
    NewPageKey();
}

const QString &TQxDesignContext::NewPageKey()
{
    // 32 letters and digits: about 190 bits that a page cannot guess.
    static constexpr char16_t kDigits[] =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString key(32, Qt::Uninitialized);
    QRandomGenerator *source = QRandomGenerator::system();
    for (QChar &c : key)
        c = QChar(kDigits[source->bounded(62)]);
    FPageKey = key;
    QxSettings::SetDesignPageKey(FPageKey);
    return FPageKey;
}
