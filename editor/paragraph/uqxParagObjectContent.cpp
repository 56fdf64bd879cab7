#include "editor/paragraph/uqxParagObjectContent.h"

int FillParagObjectContent(TQxTopic &, TXMLTag *, TQxAddParagraphResult &, const TQxAddPortfolio &,
                           const QString &)
{
    return -1;
}
