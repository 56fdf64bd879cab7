/*
 * Shows the progress of a long job in a small window and passes the user's wish to stop back to
 * that job. The job drives it through the TNKProgress methods: it sets the bar's range, moves or
 * steps the bar, changes the text and asks between steps whether to go on. The answer travels
 * through one flag, FHasCancelled, which Cancel, Escape and a close request set and
 * ResetCancelled() clears. The window does not close itself and does not interrupt the job.
 */
#include "app/fqxDialogBuildProgress.h"

#include "SharedUni/widgets/sNKControls.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>

// Sizes in logical pixels (two thirds of the design at 144 pixels per inch).
static constexpr int kClientWidth = 420;
static constexpr int kPictureSize = 43;
static constexpr int kMargin = 11;
static constexpr int kButtonWidth = 85;
static constexpr int kButtonHeight = 26;

// Makes one label of the picture stack. The pixmap is requested at the parent's device pixel
// ratio, so on a screen with ratio 2 the 43-pixel picture is asked for with 86 pixels a side and
// stays sharp.
static QLabel *NewPicture(QWidget *parent, const char *name, const char *icon)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setFixedSize(kPictureSize, kPictureSize);
    picture->setAlignment(Qt::AlignCenter);
    // Tests and tools run without the program's data module: the dialog works without pictures.
    if (const TDataModule1 *module = DataModule1())
        picture->setPixmap(
            module->Icon(QLatin1String(icon))
                .pixmap(QSize(kPictureSize, kPictureSize), parent->devicePixelRatioF()));
    return picture;
}

TQxDialogBuildProgress::TQxDialogBuildProgress(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(QStringLiteral("QxDialogBuildProgress"));
    // A tool window stays above its owner; without the title bar's buttons the user stops the
    // job with Cancel only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The texts go in as untranslated English; AfterConstruction() at the end of the constructor
    // translates them, so it has to stay the last call.
    setWindowTitle(QLatin1String(N_("Updating your Website")));
    // The window takes the palette's Base colour, the one behind entry fields, in place of the
    // usual dialog grey.
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Base));
    setPalette(background);
    setAutoFillBackground(true);

    pgbMain = new QProgressBar(this);
    pgbMain->setObjectName(QStringLiteral("pgbMain"));
    // A range to start with; the job replaces it through SetRange().
    pgbMain->setRange(0, 10);
    pgbMain->setValue(0);
    pgbMain->setTextVisible(false);

    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setText(QStringLiteral("..."));

    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QLatin1String(N_("Cancel")));
    btnCancel->setMinimumSize(kButtonWidth, kButtonHeight);
    // QDialog makes its buttons auto-default, and Enter would then press Cancel and stop the job
    // by accident.
    btnCancel->setAutoDefault(false);

    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setText(
        QLatin1String(N_("Please wait while Zanvo is updating your site.  This may take several "
                         "minutes depending on the content of your website.")));

    auto *pictures = new QWidget(this);
    pictures->setFixedSize(kPictureSize, kPictureSize);
    imgStep = NewPicture(pictures, "imgStep", "cog-outline");
    imgStepExport = NewPicture(pictures, "imgStepExport", "export");
    imgStepIS = NewPicture(pictures, "imgStepIS", "cloud-upload-outline");
    imgTranslation = NewPicture(pictures, "imgTranslation", "web");
    FPictures = new QStackedLayout(pictures);
    FPictures->setContentsMargins(0, 0, 0, 0);
    for (QLabel *picture : {imgStep, imgStepExport, imgStepIS, imgTranslation})
        FPictures->addWidget(picture);
    // The starting picture. The ShowImg methods replace it, and none of them returns to it.
    FPictures->setCurrentWidget(imgStep);

    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(pictures);
    pictureColumn->addStretch(1);
    auto *textColumn = new QVBoxLayout;
    textColumn->addWidget(lblDescription);
    textColumn->addSpacing(kMargin);
    textColumn->addWidget(lblProgress);
    textColumn->addWidget(pgbMain);
    auto *body = new QHBoxLayout;
    body->setSpacing(kMargin);
    body->addLayout(pictureColumn);
    body->addLayout(textColumn, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnCancel);
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    form->addLayout(body);
    form->addLayout(buttonRow);
    // Only the width is fixed: the height follows the word-wrapped description, whose length
    // changes with the language.
    setFixedWidth(kClientWidth);

    connect(btnCancel, &QPushButton::clicked, this, &TQxDialogBuildProgress::btnCancelClick);

    AfterConstruction();
}

void TQxDialogBuildProgress::ShowImgStepExport()
{
    FPictures->setCurrentWidget(imgStepExport);
}

void TQxDialogBuildProgress::ShowImgTranslation()
{
    FPictures->setCurrentWidget(imgTranslation);
}

void TQxDialogBuildProgress::ShowImgStepIS()
{
    FPictures->setCurrentWidget(imgStepIS);
}

// The flag stays set until ResetCancelled(), so a press between two polls is not lost.
void TQxDialogBuildProgress::btnCancelClick()
{
    FHasCancelled = true;
}

// The inherited reject() is deliberately not called: the dialog stays visible, and QDialog then
// ignores the close event that led here. The job's caller has to take the window down.
void TQxDialogBuildProgress::reject()
{
    btnCancelClick();
}

void TQxDialogBuildProgress::SetText(const QString &text)
{
    lblProgress->setText(text);
}

void TQxDialogBuildProgress::SetRange(int minimum, int maximum)
{
    pgbMain->setRange(minimum, maximum);
}

void TQxDialogBuildProgress::SetPosition(int position)
{
    SetProgressPosition(pgbMain, position);
}

void TQxDialogBuildProgress::Step()
{
    StepProgressBar(pgbMain);
}

bool TQxDialogBuildProgress::HasCancelled() const
{
    return FHasCancelled;
}

// To be called before the dialog serves another job, which would otherwise see the earlier
// cancellation at its first poll.
void TQxDialogBuildProgress::ResetCancelled()
{
    FHasCancelled = false;
}
