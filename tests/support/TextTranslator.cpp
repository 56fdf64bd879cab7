/*
 * Answers Qt's lookups of user-interface text from a plain function that sees the English text
 * alone; context, disambiguation and plural number are dropped.
 */
#include "support/TextTranslator.h"

#include <utility>

namespace {

class FunctionTranslator : public QTranslator
{
public:
    explicit FunctionTranslator(std::function<QString(const QString &)> translate)
        : FTranslate(std::move(translate))
    {}

    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return sourceText ? FTranslate(QString::fromUtf8(sourceText)) : QString();
    }
    // A translator with no loaded catalogue counts as empty, and installTranslator then sends no
    // LanguageChange event.
    bool isEmpty() const override { return false; }

private:
    std::function<QString(const QString &)> FTranslate;
};

} // namespace

std::unique_ptr<QTranslator> TranslatorOf(std::function<QString(const QString &)> translate)
{
    return std::make_unique<FunctionTranslator>(std::move(translate));
}
