// The page-model picker of the new-topic page: the thumbnails of the models of a topic type in a
// small page of their own, and the wizard's options set to suit the model clicked.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKProgramServices.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxPageModels.h"
#include "locale/uqxTranslate.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The page of the model browser: its only dialog is the alert of a clicked thumbnail, which the
// frame hears; nothing else the page could raise reaches the user.
class TQxModelWebPage : public TQxWebPage
{
public:
    TQxModelWebPage(TQxMainFrameTopics *frame, QObject *parent)
        : TQxWebPage(parent)
        , FFrame(frame)
    {}

protected:
    void javaScriptAlert(const QUrl &, const QString &msg) override
    {
        if (FFrame)
            FFrame->crmWireFramesJsdialog(msg);
    }
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }

private:
    QPointer<TQxMainFrameTopics> FFrame;
};

QString ModelPicturesDir()
{
    return ProgramServices().DataDir() + u"ui/"_s;
}

} // namespace

void TQxMainFrameTopics::CreateModelBrowser()
{
    crmWireFrames = new QWebEngineView(crwWireFrames);
    crmWireFrames->setObjectName(u"crmWireFrames"_s);
    crmWireFrames->setContextMenuPolicy(Qt::NoContextMenu);
    crmWireFrames->setPage(new TQxModelWebPage(this, crmWireFrames));
    crwWireFrames->layout()->addWidget(crmWireFrames);
}

QString TQxMainFrameTopics::ModelCaption(const QString &F)
{
    return ModelCaptionOf(F, [](const QString &word) { return _(word); });
}

void TQxMainFrameTopics::BuildModelPage(const QString &kind, bool load)
{
    const QPalette palette = QApplication::palette();
    const QString face = palette.color(QPalette::Button).name();
    const TQxModelPageColors colors{face, face, face, palette.color(QPalette::Highlight).name()};
    const TQxModelPage page = MakeModelPage(kind, ModelPicturesDir(), colors,
                                            [](const QString &word) { return _(word); });
    if (!load || !crmWireFrames)
        return;
    FSelectedWireFrame.clear();
    FWireFrameFiles = page.Files;
    crmWireFrames->setHtml(page.Html, QUrl::fromLocalFile(ModelPicturesDir() + u"topic/"_s));
}

void TQxMainFrameTopics::crmWireFramesJsdialog(const QString &message)
{
    // Only a name the page listed is a model: any other alert (a stale page, a script of a
    // picture's name) changes nothing.
    if (!FWireFrameFiles.contains(message))
        return;
    FSelectedWireFrame = message;
    QMetaObject::invokeMethod(this, "WMWireFrameJsDialog", Qt::QueuedConnection);
}

void TQxMainFrameTopics::WMWireFrameJsDialog() {}
