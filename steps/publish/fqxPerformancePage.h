#pragma once

// The publish step's performance page: how the site's pictures and fonts load (lazy loading,
// WebP copies, WebP only, progressive JPEG and its quality, preload, font display swap), the
// warning badge of its side-menu entry, and the lossless optimisation of the site's pictures.
// Each control stores its setting at once; the generators read them.

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class TQxSite;

class TQxPerformancePage : public QWidget
{
    Q_OBJECT

public:
    // The page fills `page` (the frame's empty performance sheet); the badge stands on
    // `menuEntry`, the side-menu button that opens the page.
    TQxPerformancePage(QWidget *page, QToolButton *menuEntry);

    void Load();
    void ShowHidePerformanceAlert();
    void chkUseWebPClick();
    void chkFullWebPClick();
    void chkUseProgressiveJPEGClick();
    void cbxJPEGQualityChange();
    void rbtLazyloadNoneClick();
    void chkUsePreloadClick();
    void chkUseDisplaySwapClick();
    void btnOptimizePicSizeClick();
    // The backup file for the switch to WebP only in that folder: empty when the folder is
    // missing; a name already taken gets "(2)", "(3)" ...
    QString GetWebPBackupFileName(const QString &folder) const;
    // Backs the site up into the file; the error text, empty on success.
    QString MakeWebPBackup(const QString &file) const;

    bool FUpdating = false;

    // Seams; the defaults act on the current site, the media library and the message boxes.
    std::function<TQxSite *()> FSite;
    std::function<bool()> FWebPActivated;
    std::function<bool()> FConfirmConvertAllMedia2WebP;
    std::function<bool()> FConfirmConvertToFullWebP;
    std::function<bool()> FWebPConversionRunning;
    // ShowMessageEx(kind, text, flags) and qxMessageDlg(text, kind, OK).
    std::function<int(int kind, const QString &text, int flags)> FMessage;
    std::function<void(const QString &text)> FInform;
    std::function<QString(const QString &file)> FBackup;
    // Optimises the pictures: the theme's data folder, then the media library's folders.
    std::function<void(QStringList &log)> FOptimize;
    std::function<void(const QString &url)> FOpenURL;

    QRadioButton *rbtLazyLoadScript = nullptr, *rbtLazyLoadNative = nullptr,
                 *rbtLazyloadNone = nullptr;
    QCheckBox *chkUseWebP = nullptr, *chkFullWebP = nullptr, *chkUseProgressiveJPEG = nullptr,
              *chkUsePreload = nullptr, *chkUseDisplaySwap = nullptr;
    QWidget *fpJpeg = nullptr;
    QComboBox *cbxJPEGQuality = nullptr;
    QLabel *imgPerformanceAlert = nullptr, *lylPerformanceAlert = nullptr;
    QLabel *imgWebPHelp = nullptr, *imgProgressiveJPEGHelp = nullptr, *imgLazyLoadHelp = nullptr,
           *lblNewFullWebp = nullptr;
    QPlainTextEdit *mmoOptimLog = nullptr;

private:
    TQxSite *Site() const;
    // Sets a box from code without running its handler.
    static void SetSilently(QCheckBox *box, bool checked);
    void RefreshJpeg();
    QToolButton *FMenuEntry;
};
