#include "generator/pages/uqxArticleNav.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

QString GetTopicMultipageNavigationBar(TQxGenerator &, TQxTopic &, bool)
{
    return QString();
}

QString TQxTopic::GetTopicMultipageNavigationBar(bool bTop)
{
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return ::GetTopicMultipageNavigationBar(*gen, *this, bTop);
}
