// The new-topic page of the topics step: the topic types, the name, the picture and media lists
// and the start options of articles, catalogues and calendars.

#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QRadioButton>
#include <QStackedWidget>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

void TQxMainFrameTopics::MakeNewTopicSharedControls()
{
    cbxNewTopicParags = MakeList(tabCreateTopic, u"cbxNewTopicParags"_s,
                                 {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, false);
    cbxNewTopicPanels =
        MakeList(tabCreateTopic, u"cbxNewTopicPanels"_s, {u"None"_s, u"1"_s, u"2"_s, u"3"_s}, true);
    rbtPageNormal = Make<QRadioButton>(tabCreateTopic, u"rbtPageNormal"_s, N_("Normal"));
    rbtPageParallax = Make<QRadioButton>(tabCreateTopic, u"rbtPageParallax"_s, N_("Parallax"));
    rbtPageNormal->setChecked(true);
    rbtPageNormal->hide();
    rbtPageParallax->hide();
    pgcPageOptions = new QStackedWidget(tabCreateTopic);
    pgcPageOptions->setObjectName(u"pgcPageOptions"_s);
    pnlAddToGroup = MakePanel(tabCreateTopic, u"pnlAddToGroup"_s);
    chkAddToGroup = Make<QCheckBox>(pnlAddToGroup, u"chkAddToGroup"_s,
                                    N_("Add this topic into an article / group "));
    cbxAddToGroup = MakeList(pnlAddToGroup, u"cbxAddToGroup"_s, {}, false);
    cbxAddToGroup->setMaxVisibleItems(20);
    chkAddToGroupBeggining = Make<QCheckBox>(pnlAddToGroup, u"chkAddToGroupBeggining"_s,
                                             N_("Add to beginning of article / group"));
    chkAddToGroupBeggining->setChecked(true);
}

void TQxMainFrameTopics::BuildNewTopicPage() {}

void TQxMainFrameTopics::SetUpNewTopicCaptions() {}

void TQxMainFrameTopics::nklStartNewTopicClick(QObject *)
{
    ShowEditingPage(false);
}

void TQxMainFrameTopics::nklSiteIntroPageClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    ShowEditingPage(true);
    const int index =
        TopicListIndexOf(cbxTopicList, TQxPageRef(site->GetTopicFromUID(site->SiteIntroPageUID())));
    if (index < 1)
        return;
    cbxTopicList->setCurrentIndex(index);
    lbxTopicListClick();
}

QStringList TQxMainFrameTopics::ChooseFilesToOpen(const QString &title, const QString &folder,
                                                  const QString &filter, bool several)
{
    if (FChooseFilesToOpen)
        return FChooseFilesToOpen(title, folder, filter, several);
    // "Label|*.a;*.b" pairs become Qt's "Label (*.a *.b)" lines.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        QString label = parts.at(i);
        if (!label.contains(u'('))
            label += u" ("_s + patterns + u')';
        filters << label;
    }
    QFileDialog dialog(this, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files;
    for (const QString &file : dialog.selectedFiles())
        if (QFileInfo(file).isFile())
            files << file;
    return files;
}
