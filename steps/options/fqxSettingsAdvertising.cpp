// The advertising page of the options step: so far its Facebook pixel.

#include "steps/options/fqxMainFrameSettings.h"

#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/options/uqxCookieRules.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace Qt::StringLiterals;

void TQxMainFrameSettings::BuildAdvertisingTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylAdvertising"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(_("Pixel ID"), body));
    edtFacebookPixelID = new QLineEdit(body);
    edtFacebookPixelID->setObjectName(u"edtFacebookPixelID"_s);
    edtFacebookPixelID->setMaxLength(80);
    row->addWidget(edtFacebookPixelID, 1);
    layout->addLayout(row);
    layout->addStretch();
    connect(edtFacebookPixelID, &QLineEdit::textChanged, this,
            [this] { edtFacebookPixelIDChange(); });
}

void TQxMainFrameSettings::LoadAdvertising(TQxSite &site)
{
    edtFacebookPixelID->setText(site.FacebookPixelId());
}

void TQxMainFrameSettings::edtFacebookPixelIDChange()
{
    // Quotes pasted with an id would end up inside the pages' script.
    EditSite([this](TQxSite &s) {
        s.SetFacebookPixelId(CleanPixelId(edtFacebookPixelID->text()));
        if (chkSEEventFBPixel)
            chkSEEventFBPixel->setEnabled(!s.FacebookPixelId().isEmpty());
    });
}
