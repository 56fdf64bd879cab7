#include "locale/uqxTranslate.h"

#include <utility>

static std::function<QString(const QString &)> &Translator()
{
    static std::function<QString(const QString &)> translator;
    return translator;
}

QString _(const QString &text)
{
    const auto &translator = Translator();
    if (!translator)
        return text;
    const QString translated = translator(text);
    return translated.isEmpty() ? text : translated;
}

QString _(const char *text)
{
    return _(QString::fromUtf8(text));
}

void SetUITranslator(std::function<QString(const QString &)> translator)
{
    Translator() = std::move(translator);
}
