#include "generator/pages/uqxPageBanner.h"

#include "generator/uqxGenerator.h"
#include "model/uqxTopic.h"

QString GenerateAuthorDateBanner(TQxGenerator &, TQxTopic &)
{
    return {};
}
