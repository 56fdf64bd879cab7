#include "steps/sites/fqxSiteSummary.h"

#include <QLabel>
#include <QVBoxLayout>

// A placeholder page until the summary itself is merged in.
TQxSiteSummary::TQxSiteSummary(TQxMainForm &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TQxSiteSummary"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblSummaryPlaceholder"));
    layout->addWidget(label);
    layout->addStretch();
}

void TQxSiteSummary::LoadSummary() {}

void TQxSiteSummary::RefreshAdvice() {}

void TQxSiteSummary::RefreshSiteSizeLabel() {}
