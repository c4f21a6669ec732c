/*
 * Runs the main window: it creates the engine, builds and places the panels and plays a timed
 * opening sequence that loads the plug-ins, grows the window and fades the panels in. User actions
 * arrive as panel signals and go to the engine as command messages; changes in the engine come
 * back through the notification manager, which is flushed from a short timer here. Closing,
 * starting or opening a show first applies pending edits, then may wait for a confirmation that
 * calls the same command again. Teardown stores the settings, unsubscribes the panels and only
 * then destroys the engine.
 */
#include "MainWindow.h"

#include "ClipPanel.h"
#include "ColorLabelSelector.h"
#include "CommandMessage.h"
#include "ConfirmPopup.h"
#include "ConfirmPopupContent.h"
#include "EffectPanel.h"
#include "Engine.h"
#include "GradientPanel.h"
#include "ImagePaths.h"
#include "NewClipPanel.h"
#include "NumberPopupContent.h"
#include "PlaybackPanel.h"
#include "ProgressBar.h"
#include "ResizeHandle.h"
#include "SettingsDropPopups.h"
#include "SettingsPanel.h"
#include "ShowFile.h"
#include "SliderPanel.h"
#include "TimelinePanel.h"
#include "TouchPadPanel.h"
#include "TrashBinPanel.h"
#include "WindowBar.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QMatrix4x4>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Indexed by m_phase. Phase 4 has no duration because it does its work in a single call, so
// advanceIntro hands it a progress of 1 at once.
const int MainWindow::IntroPhaseMs[MainWindow::IntroPhaseCount] = {1000, 3000, 100, 1000, 0,   1500, 750, 750,
                                                                   600,  600,  600, 600,  600, 600,  600};

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr int kSwingHalfTurns = 7;
constexpr float kSwingDegrees = 90.0f;
constexpr float kSwingDistance = 700.0f;
constexpr float kSinkPixels = 30.0f;
constexpr float kBouncePixels = 20.0f;
constexpr int kBounceHalfTurns = 7;
constexpr float kLoadBarFadeWidth = 0.1f;
constexpr float kPluginShare = 0.5f;
constexpr double kShrinkFraction = 0.1;
constexpr int kFloorGrey = 80;
constexpr int kFrameGrey = 80;
constexpr int kReflectionTopAlpha = 128;
constexpr int kFlushDelayMs = 1;
constexpr int kHiddenStageOffset = 401;
constexpr int kHiddenStageSide = 1;
constexpr int kEdge = 2;
constexpr int kStageDeselected = -1;
const char* const kShowSuffix = ".xml";
const char* const kDefaultSuffix = "xml";

// The eased fade of the intro: 0 at 0, 1 at 1, flat at the end.
float ease(float x)
{
    return std::sin(x * kHalfPi);
}

void printOut(const QString& text)
{
    // The flush makes the message appear at once even when stdout is buffered, as it is when it
    // goes to a pipe.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// Why a show file cannot be opened, or an empty text when it can be read:
// checked before the show in memory is replaced, so a file that cannot be
// read leaves the show as it was.
QString unreadableShowReason(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The message, line and column are filled in only when parsing fails.
    if (!document.setContent(&file, false, &message, &line, &column))
        return QStringLiteral("not a show file (%1 at line %2, column %3)").arg(message).arg(line).arg(column);
    // Well-formed XML is not enough: the document must also have the show's root element.
    if (document.firstChildElement(QString::fromLatin1(ShowFile::RootTag)).isNull())
        return QStringLiteral("not a show file (no %1 element)").arg(QString::fromLatin1(ShowFile::RootTag));
    return QString();
}

// Why a show file cannot be written; a failure that is not the file's own
// comes from a part of the show.
QString unwritableShowReason(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so this probe
    // finds out whether the path can be written without changing a file that is already there.
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    return QStringLiteral("a part of the show could not be stored");
}

// A null screen, such as screenAt gives for a point outside every screen, falls back to the
// primary one. With no screen at all the result is a null rectangle.
QRect availableArea(const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : GlimWidget(parent, Qt::FramelessWindowHint)
{
    // The engine comes first: createPanels subscribes to its notification manager, and the panels
    // may read their start values from it.
    Engine::create();
    Engine* engine = Engine::instance();
    engine->configuration()->setDefaultClipColor(ColorLabelSelector::defaultColor());
    engine->restoreSettings();
    // The window registers as client and scheduler before any plug-in is loaded, so it is in place
    // for the loading progress and for the first notifications.
    engine->effectManager()->setTouchPadClient(this);
    engine->effectManager()->setPluginManagerClient(this);
    engine->notificationManager()->setScheduler(this);

    createPanels();

    if (engine->configuration()->debugQuickStart()) {
        // show() has to come first, because showEvent centres the window and starts the timers
        // while the intro still counts as running. Each phase is then called with its end value
        // and completes at once. The logo phases are left out, and so is phase 6, since phase 7
        // sets the full width itself; phase 14 stops the animation timer again.
        show();
        advanceIntro(0);
        introPhase4(1.0f);
        introPhase5(1.0f);
        introPhase7(1.0f);
        introPhase8(1.0f);
        introPhase9(1.0f);
        introPhase10(1.0f);
        introPhase11(1.0f);
        introPhase12(1.0f);
        introPhase13(1.0f);
        introPhase14(1.0f);
    } else {
        // This only prepares the sequence. It starts to move when the window is shown, because
        // showEvent starts the timer.
        resize(IntroWindowSide, IntroWindowSide);
        advanceIntro(0);
    }
}

// Every panel is made, connected and subscribed here, in the order the
// window stacks them; the layout rules, the intro and the destructor take
// them in the same order.
void MainWindow::createPanels()
{
    NotificationManager* notifications = Engine::instance()->notificationManager();

    QDir imageDir(QCoreApplication::applicationDirPath());
    imageDir.cd(QStringLiteral("assets"));
    // Copied after the first cd, so both directories start in the assets folder. QDir::cd leaves
    // the directory as it was when the folder does not exist.
    QDir shaderDir = imageDir;
    imageDir.cd(QStringLiteral("images"));
    shaderDir.cd(QStringLiteral("shaders"));
    // Both helpers hold their directory by reference and are used only inside this function.
    const auto image = [&imageDir](const char* name) { return imageDir.absoluteFilePath(QString::fromLatin1(name)); };
    const auto shader = [&shaderDir](const char* name) {
        return shaderDir.absoluteFilePath(QString::fromLatin1(name));
    };

    setWindowIcon(QIcon(image("Icon.png")));
    setWindowTitle(QStringLiteral("lumaTile"));
    NumberPopupContent::setKeyImagePath(image("IconNumberButton.png"));

    m_progressBar = new ProgressBar(image("ProgressBar.png"), true, this);
    m_progressBar->setFadeWidth(kLoadBarFadeWidth);
    m_progressBar->setEnabled(false);
    // Mouse presses pass through the bar to the window beneath it.
    m_progressBar->setAttribute(Qt::WA_TransparentForMouseEvents);

    sImagePathTriple playbackImages;
    playbackImages.path1 = image("IconPlay.png");
    playbackImages.path2 = image("IconPause.png");
    playbackImages.path3 = image("IconRewind.png");
    m_playbackPanel = new PlaybackPanel(playbackImages, this);
    notifications->subscribe(m_playbackPanel);
    m_playbackPanel->setFixedHeight(BoxHeight);
    // A child that is not hidden explicitly appears together with its window; the intro brings
    // this one back through showPanel in its own phase.
    m_playbackPanel->hide();

    sImagePath newClipImage;
    newClipImage.path = image("IconPlus.png");
    m_newClipPanel = new NewClipPanel(newClipImage, this);
    m_newClipPanel->setFixedHeight(BoxHeight);
    m_newClipPanel->hide();

    sImagePathPair trashImages;
    trashImages.path1 = image("TrashBin.png");
    trashImages.path2 = image("TrashLid.png");
    m_trashBinPanel = new TrashBinPanel(trashImages, this);
    m_trashBinPanel->setFixedHeight(BoxHeight);
    m_trashBinPanel->hide();

    sSettingsPanelImages settingsImages;
    settingsImages.settingsIconPath = image("IconSettings.png");
    settingsImages.cutIcon.path = image("IconCut.png");
    settingsImages.repeatIcons.path1 = image("IconRepeatOff.png");
    settingsImages.repeatIcons.path2 = image("IconRepeatOn.png");
    // The position in this table becomes the index into buttonPaths, so changing the order gives
    // the buttons each other's pictures.
    const char* const settingsButtons[sSettingsPopupImages::ButtonCount] = {
        "IconInterface.png", "IconFX.png",    "IconLampDimmer.png", "IconVideoOutput.png",
        "IconInput.png",     "IconNewFile.png", "IconOpenFile.png", "IconSaveFile.png"};
    for (int i = 0; i < sSettingsPopupImages::ButtonCount; ++i)
        settingsImages.popup.buttonPaths[i] = image(settingsButtons[i]);
    sImagePathNine& interfacePage = settingsImages.popup.timelineInterface;
    interfacePage.path1 = image("IconZoom.png");
    interfacePage.path2 = image("Ramp.png");
    interfacePage.path3 = image("RampBackground.png");
    interfacePage.path4 = image("IconRepeatOff.png");
    interfacePage.path5 = image("IconRepeatOn.png");
    interfacePage.path6 = image("IconAspectRatio.png");
    interfacePage.path7 = image("IconAspectRatioDivider.png");
    interfacePage.path8 = image("IconApplyButton.png");
    interfacePage.path9 = image("IconApplyButtonDown.png");
    sImagePathTen& fxPage = settingsImages.popup.fx;
    fxPage.path1 = image("IconBlur.png");
    fxPage.path2 = image("IconContrast.png");
    fxPage.path3 = image("IconBrightness.png");
    fxPage.path4 = image("IconScaleX.png");
    fxPage.path5 = image("IconScaleY.png");
    fxPage.path6 = image("IconTranslateX.png");
    fxPage.path7 = image("IconTranslateY.png");
    fxPage.path8 = image("IconRotate.png");
    fxPage.path9 = image("Ramp.png");
    fxPage.path10 = image("RampBackground.png");
    settingsImages.popup.videoOutput.path1 = image("IconSwitchOn.png");
    settingsImages.popup.videoOutput.path2 = image("IconSwitchOff.png");
    sImagePathSix& controlPage = settingsImages.popup.externalControl;
    controlPage.path1 = image("IconOSC.png");
    controlPage.path2 = image("IconSACN.png");
    controlPage.path3 = image("IconAddressDivider.png");
    controlPage.path4 = image("IconLayers.png");
    controlPage.path5 = image("IconApplyButton.png");
    controlPage.path6 = image("IconApplyButtonDown.png");
    m_settingsPanel = new SettingsPanel(settingsImages, this);
    // The factory is a plain object that the window deletes itself. unsubscribePanels takes it
    // away from the settings panel before that happens.
    m_settingsDropPopups = new SettingsDropPopups();
    m_settingsPanel->setDropPopupFactory(m_settingsDropPopups);
    notifications->subscribe(m_settingsPanel);
    connect(m_settingsPanel, &SettingsPanel::touchPadModeChanged, this, &MainWindow::onSettingsTouchPadModeChanged);
    connect(m_settingsPanel, &SettingsPanel::videoOutputChanged, this, &MainWindow::onSettingsVideoOutputChanged);
    connect(m_settingsPanel, &SettingsPanel::newShow, this, &MainWindow::onSettingsNewShow);
    connect(m_settingsPanel, &SettingsPanel::openShow, this, &MainWindow::onSettingsOpenShow);
    connect(m_settingsPanel, &SettingsPanel::saveShow, this, &MainWindow::onSettingsSaveShow);
    m_settingsPanel->setFixedHeight(BoxHeight);
    m_settingsPanel->hide();

    sTimelinePanelImages timelineImages;
    timelineImages.icons.path1 = image("IconTrack.png");
    timelineImages.icons.path2 = image("IconRepeatTrack.png");
    timelineImages.icons.path3 = image("IconTimelineRepeat.png");
    timelineImages.icons.path4 = image("IconRepeatAll.png");
    timelineImages.icons.path5 = image("IconAddTrack.png");
    timelineImages.icons.path6 = image("IconSegment.png");
    timelineImages.icons.path7 = image("IconResize.png");
    timelineImages.scrubHandle.path = image("ScrubHandle.png");
    timelineImages.logoPath = image("TimelineLogo.png");
    m_timelinePanel = new TimelinePanel(timelineImages, this);
    notifications->subscribe(m_timelinePanel);
    m_timelinePanel->setFixedHeight(TimelineHeight);
    m_timelinePanel->hide();

    m_clipPanel = new ClipPanel(this);
    notifications->subscribe(m_clipPanel);
    sClipPanelImages clipImages;
    clipImages.clipIcon.path = image("IconClip.png");
    clipImages.recordIcons.path1 = image("IconRecord.png");
    clipImages.recordIcons.path2 = image("IconRecordGlow.png");
    clipImages.recordIcons.path3 = image("IconCancel.png");
    m_clipPanel->setImages(clipImages);
    m_clipPanel->hide();

    sSliderPanelImages sliderImages;
    const char* const sliderFiles[sSliderPanelImages::SliderCount][2] = {
        {"SliderIntensity.png", "SliderIntensityHandle.png"},
        {"SliderRate.png", "SliderRateHandle.png"},
        {"SliderSize.png", "SliderSizeHandle.png"},
        {"SliderFriction.png", "SliderFrictionHandle.png"}};
    for (int i = 0; i < sSliderPanelImages::SliderCount; ++i) {
        sliderImages.sliders[i].path1 = image(sliderFiles[i][0]);
        sliderImages.sliders[i].path2 = image(sliderFiles[i][1]);
    }
    sliderImages.smallDigitsPath = image("DigitsSmall.png");
    m_sliderPanel = new SliderPanel(sliderImages, this);
    notifications->subscribe(m_sliderPanel);
    connect(m_sliderPanel, &SliderPanel::ValueChanged, this, &MainWindow::onSliderValueChanged);
    m_sliderPanel->hide();

    sGradientPanelImages gradientImages;
    gradientImages.colorPopup.path1 = image("ColorWheel.png");
    gradientImages.colorPopup.path2 = image("SliderBrightness.png");
    gradientImages.colorPopup.path3 = image("SliderIntensityHandle.png");
    gradientImages.colorPopup.path4 = image("SliderAlpha.png");
    gradientImages.colorPopup.path5 = image("SliderAlphaHandle.png");
    gradientImages.colorPopup.path6 = image("DigitsSmall.png");
    m_gradientPanel = new GradientPanel(gradientImages, this);
    notifications->subscribe(m_gradientPanel);
    connect(m_gradientPanel, &GradientPanel::startColorChanged, this, &MainWindow::onGradientStartColorChanged);
    connect(m_gradientPanel, &GradientPanel::endColorChanged, this, &MainWindow::onGradientEndColorChanged);
    m_gradientPanel->hide();

    m_effectPanel = new EffectPanel(this);
    notifications->subscribe(m_effectPanel);
    connect(m_effectPanel, &EffectPanel::loadPercentChanged, this, &MainWindow::onEffectPanelLoadPercentChanged);
    connect(m_effectPanel, &EffectPanel::itemSelected, this, &MainWindow::onEffectPanelItemSelected);
    connect(m_effectPanel, &EffectPanel::itemDeselected, this, &MainWindow::onEffectPanelItemDeselected);
    m_effectPanel->hide();

    sTouchPadPanelImages stageImages;
    stageImages.touchPad.digitsPath = image("Digits.png");
    stageImages.touchPad.vertexShaderPath = shader("vertexShader_Default.txt");
    stageImages.touchPad.fragmentShaderPath = shader("fragmentShader_Default.txt");
    stageImages.touchPad.videoOutputIconPaths[0] = image("IconWindowed.png");
    stageImages.touchPad.videoOutputIconPaths[1] = image("IconFullscreen.png");
    sPatchSetupImages& patchImages = stageImages.patchSetup;
    patchImages.patchGrid.path1 = image("Digits.png");
    patchImages.patchGrid.path2 = image("IconMouseInfo.png");
    patchImages.patchGrid.path3 = image("IconMouseInfoEx.png");
    patchImages.gridPanel.path1 = image("IconArrowCursor.png");
    patchImages.gridPanel.path2 = image("IconHandCursor.png");
    patchImages.gridPanel.path3 = image("IconGridResize.png");
    patchImages.gridPanel.path4 = image("IconX.png");
    patchImages.gridPanel.path5 = image("IconApplyButton.png");
    patchImages.gridPanel.path6 = image("IconApplyButtonDown.png");
    patchImages.gridPanel.path7 = image("IconClose.png");
    sPatchAddressPanelImages& addressImages = patchImages.addressPanel;
    const char* const lampIcons[sPatchAddressPanelImages::LampModeCount] = {
        "IconLampDimmer.png",   "IconLampRGB.png",   "IconLampCMY.png",   "IconLampCYM.png",  "IconLampDimmer16.png",
        "IconLampRGB16.png",    "IconLampCMY16.png", "IconLampCYM16.png", "IconLamp7Color.png"};
    for (int i = 0; i < sPatchAddressPanelImages::LampModeCount; ++i)
        addressImages.lampModeIconPaths[i] = image(lampIcons[i]);
    // Four pictures per corner, in the order TL, TR, BR, BL, and the index is passed on unchanged:
    // index 5 is the second picture of the TR row.
    const char* const addressIcons[sPatchAddressPanelImages::AddressModeCount] = {
        "IconAddress_TL_ZZ_H.png", "IconAddress_TL_ZZ_V.png", "IconAddress_TL_SN_H.png", "IconAddress_TL_SN_V.png",
        "IconAddress_TR_ZZ_H.png", "IconAddress_TR_ZZ_V.png", "IconAddress_TR_SN_H.png", "IconAddress_TR_SN_V.png",
        "IconAddress_BR_ZZ_H.png", "IconAddress_BR_ZZ_V.png", "IconAddress_BR_SN_H.png", "IconAddress_BR_SN_V.png",
        "IconAddress_BL_ZZ_H.png", "IconAddress_BL_ZZ_V.png", "IconAddress_BL_SN_H.png", "IconAddress_BL_SN_V.png"};
    for (int i = 0; i < sPatchAddressPanelImages::AddressModeCount; ++i)
        addressImages.addressModeIconPaths[i] = image(addressIcons[i]);
    addressImages.priorityIconPath = image("IconPriority.png");
    addressImages.addressDividerPath = image("IconAddressDivider.png");
    addressImages.dividerPath = image("IconDivider.png");
    addressImages.applyPath = image("IconApplyButton.png");
    addressImages.applyDownPath = image("IconApplyButtonDown.png");
    addressImages.cutPath = image("IconCut.png");
    m_touchPadPanel = new TouchPadPanel(stageImages, this);
    // The cast names the base that is subscribed. unsubscribePanels uses the same cast, so both
    // calls pass the same pointer.
    notifications->subscribe(static_cast<NotificationClient*>(m_touchPadPanel));
    // Unlike the panels around it, the stage is not hidden during the intro; resizeEvent keeps it
    // at one pixel until phase 5.
    m_touchPadPanel->show();

    sWindowBarImages barImages;
    barImages.activity.path1 = image("IconInputActivityOn.png");
    barImages.activity.path2 = image("IconInputActivityOff.png");
    barImages.minimizeOnPath = image("MinimizeOn.png");
    barImages.minimizeOffPath = image("MinimizeOff.png");
    barImages.maximizeOnPath = image("MaximizeOn.png");
    barImages.maximizeOffPath = image("MaximizeOff.png");
    barImages.quitOnPath = image("QuitOn.png");
    barImages.quitOffPath = image("QuitOff.png");
    m_windowBar = new WindowBar(barImages, this);
    notifications->subscribe(m_windowBar);
    connect(m_windowBar, &WindowBar::MinimizeClicked, this, &MainWindow::onMinimizeClicked);
    connect(m_windowBar, &WindowBar::MaximizeClicked, this, &MainWindow::onMaximizeClicked);
    connect(m_windowBar, &WindowBar::QuitClicked, this, &MainWindow::onQuitClicked);
    m_windowBar->hide();

    m_resizeHandle = new ResizeHandle(this);
    connect(m_resizeHandle, &ResizeHandle::ResizeBy, this, &MainWindow::onResizeBy);
    m_resizeHandle->setImage(0, image("ResizeOff.png"), true);
    m_resizeHandle->setImage(1, image("ResizeOn.png"), true);
    m_resizeHandle->hide();

    // One dialog for the whole run, so it opens where the operator left it.
    m_fileDialog = new QFileDialog(this, QString(), QString(), QString());
    // Qt's own dialog is built from widgets, which the search for its completers below and in
    // runFileDialog depends on.
    m_fileDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_fileDialog->setDirectory(QDir::homePath());
    m_fileDialog->setNameFilter(tr("Show Files (*%1)").arg(QString::fromLatin1(kShowSuffix)));
    // The filter lets eventFilter notice when a completion list is shown without the dialog.
    for (QCompleter* completer : m_fileDialog->findChildren<QCompleter*>())
        completer->popup()->installEventFilter(this);

    sConfirmPopupImages confirmImages;
    confirmImages.kindPaths[0] = image("ConfirmClose.png");
    confirmImages.kindPaths[1] = image("ConfirmOpen.png");
    confirmImages.kindPaths[2] = image("ConfirmNew.png");
    confirmImages.questionMarkPath = image("ConfirmQuestionMark.png");
    confirmImages.yesPath = image("IconYes.png");
    confirmImages.noPath = image("IconNo.png");
    m_confirmPopup = new ConfirmPopup(confirmImages, 0, this);
    connect(m_confirmPopup, &ConfirmPopup::finished, this, &MainWindow::onConfirmFinished);
    m_confirmPopup->hide();

    m_animationTimer = new QTimer(this);
    m_rigInputTimer = new QTimer(this);
    m_oscInputTimer = new QTimer(this);
    // The timers are only connected here; showEvent starts them.
    connect(m_animationTimer, &QTimer::timeout, this, &MainWindow::onTimer);
    connect(m_rigInputTimer, &QTimer::timeout, this, &MainWindow::onOutputManagerFlush);
    connect(m_oscInputTimer, &QTimer::timeout, this, &MainWindow::onOSCManagerFlush);

    // QImage leaves its pixels undefined; introReset clears both images when the sequence begins.
    m_logoImage = new QImage(LogoCanvasSide, LogoCanvasSide, QImage::Format_ARGB32);
    m_reflectionImage = new QImage(LogoCanvasSide, ReflectionHeight, QImage::Format_ARGB32);
    m_dirtPixmap = new QPixmap(image("Dirt.png"));
    m_logoPixmap = new QPixmap(image("Logo.png"));
    m_logoGlowPixmap = new QPixmap(image("LogoGlow.png"));
}

// Has to run while the engine exists, because the notification manager is reached through it.
// After this the manager no longer holds pointers to the panels, and the stage has given up its GL
// objects.
void MainWindow::unsubscribePanels()
{
    NotificationManager* notifications = Engine::instance()->notificationManager();
    if (m_windowBar)
        notifications->unsubscribe(m_windowBar);
    if (m_touchPadPanel) {
        notifications->unsubscribe(static_cast<NotificationClient*>(m_touchPadPanel));
        m_touchPadPanel->releaseGL();
    }
    if (m_effectPanel)
        notifications->unsubscribe(m_effectPanel);
    if (m_gradientPanel)
        notifications->unsubscribe(m_gradientPanel);
    if (m_sliderPanel)
        notifications->unsubscribe(m_sliderPanel);
    if (m_clipPanel)
        notifications->unsubscribe(m_clipPanel);
    if (m_settingsPanel) {
        notifications->unsubscribe(m_settingsPanel);
        m_settingsPanel->setDropPopupFactory(nullptr);
    }
    if (m_timelinePanel)
        notifications->unsubscribe(m_timelinePanel);
    if (m_playbackPanel)
        notifications->unsubscribe(m_playbackPanel);
}

void MainWindow::storeSettings()
{
    // The first call wins. A normal close stores the settings in closeEvent, and the destructor's
    // call then does nothing.
    if (m_settingsStored)
        return;
    m_settingsStored = true;
    Engine::instance()->storeSettings();
}

MainWindow::~MainWindow()
{
    // A window deleted without being closed stores here, still before any
    // GL object is released.
    storeSettings();
    // The order matters: unsubscribing needs the engine. The panels are children of the window, so
    // Qt deletes them after this body, when the engine is already gone, and their destructors
    // cannot count on Engine::instance().
    unsubscribePanels();
    Engine::destroy();
    // Normally phase 5 has deleted the pictures already; this covers a window that is destroyed
    // during the intro.
    deleteIntroPictures();
    delete m_settingsDropPopups;
}

// Setting the pointers to null is part of the contract: paintEvent takes a null m_logoImage as the
// sign that the intro picture is over, and a second call has nothing left to delete.
void MainWindow::deleteIntroPictures()
{
    delete m_logoGlowPixmap;
    m_logoGlowPixmap = nullptr;
    delete m_logoPixmap;
    m_logoPixmap = nullptr;
    delete m_dirtPixmap;
    m_dirtPixmap = nullptr;
    delete m_logoImage;
    m_logoImage = nullptr;
    delete m_reflectionImage;
    m_reflectionImage = nullptr;
}

void MainWindow::setIntroClock(const Stopwatch::Clock& clock)
{
    // The stopwatch is replaced as a whole, so the time the old one had measured is lost.
    m_introStopwatch = Stopwatch(clock);
}

// Takes the message over. It goes to the command processor, or is deleted here when there is no
// engine, so callers must not use it afterwards.
void MainWindow::sendCommand(CommandMessage* message)
{
    if (Engine* engine = Engine::instance())
        engine->commandProcessor()->process(message);
    else
        delete message;
}

// ---------------------------------------------------------------- intro

void MainWindow::advanceIntro(int elapsedMs)
{
    // One tick of the sequence: it turns the elapsed time into a progress from 0 to 1 and hands it
    // to the current phase. A negative phase means not started, and that call only resets.
    if (m_phase == IntroOver)
        return;
    if (m_phase < 0) {
        introReset(1.0f);
        return;
    }
    m_phaseElapsed += elapsedMs;
    const int duration = IntroPhaseMs[m_phase];
    // The test for a zero duration avoids a division by zero. In phase 5, 750 of 1500 ms give 0.5.
    float p = duration == 0 ? 1.0f : float(double(m_phaseElapsed) / double(duration));
    // A late tick would overshoot: 1100 of 1000 ms becomes 1, so a phase can rely on getting
    // exactly 1 on its last call. The surplus is not carried into the next phase.
    p = std::min(p, 1.0f);
    switch (m_phase) {
    case 0: introPhase0(p); break;
    case 1: introPhase1(p); break;
    case 2: introPhase2(p); break;
    case 3: introPhase3(p); break;
    case 4: introPhase4(p); break;
    case 5: introPhase5(p); break;
    case 6: introPhase6(p); break;
    case 7: introPhase7(p); break;
    case 8: introPhase8(p); break;
    case 9: introPhase9(p); break;
    case 10: introPhase10(p); break;
    case 11: introPhase11(p); break;
    case 12: introPhase12(p); break;
    case 13: introPhase13(p); break;
    case 14: introPhase14(p); break;
    default: break;
    }
}

// Moves on after the call that had the full progress, so the end state is applied before the phase
// changes. Phases 4 and 11 do not use it; they set the next phase themselves.
#define LUMA_END_PHASE_WHEN_DONE(p, next) \
    do {                                  \
        if ((p) >= 1.0f) {                \
            m_phaseElapsed = 0;           \
            m_phase = (next);             \
        }                                 \
    } while (0)

void MainWindow::introReset(float)
{
    m_logoOffset = 0.0f;
    m_glow = 1.0f;
    m_phaseElapsed = 0;
    // Discards the time that passed before the sequence began, so the first tick does not count
    // it.
    m_introStopwatch.lap();
    m_phase = 0;
    if (m_logoImage) {
        m_logoImage->fill(Qt::transparent);
        // A logo 100 px shorter than the canvas gives -50. Phase 1 draws the logo 50 px down in
        // the canvas and paintEvent draws the canvas 50 px up, so the logo's top edge, around
        // which it swings, lies at the top of the window.
        if (m_logoPixmap && !m_logoPixmap->isNull())
            m_logoOffset = float(LogoCanvasSide - m_logoPixmap->height()) / -2.0f;
    }
    if (m_reflectionImage)
        m_reflectionImage->fill(Qt::transparent);
}

// Changes nothing on screen; it only holds the first picture for the phase's duration.
void MainWindow::introPhase0(float p)
{
    LUMA_END_PHASE_WHEN_DONE(p, 1);
}

void MainWindow::introPhase1(float p)
{
    if (m_logoImage && m_logoPixmap && !m_logoPixmap->isNull()) {
        m_logoImage->fill(Qt::transparent);
        // Starts at -1, which is -90 degrees, so the logo is seen edge-on. It then swings through
        // seven half turns with a shrinking amplitude and ends at 0, because ease(1) is 1.
        const float swing = std::sin(kSwingHalfTurns * kPi * p + kThreeHalfPi) * (1.0f - ease(p));
        const int logoWidth = m_logoPixmap->width();
        const int logoHeight = m_logoPixmap->height();
        QMatrix4x4 matrix;
        // The calls take effect in reverse order: the logo is first turned around its top edge,
        // then moved left by half its width. The perspective is taken from x = 0, so the logo has
        // to be centred there to be distorted evenly; the painter's own translation then puts it
        // in the middle of the canvas.
        matrix.translate(-logoWidth / 2.0f, 0.0f);
        matrix.rotate(kSwingDegrees * swing, 1.0f, 0.0f, 0.0f);
        QPainter painter(m_logoImage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate((LogoCanvasSide - logoWidth) / 2 + logoWidth / 2, -m_logoOffset);
        painter.setTransform(matrix.toTransform(kSwingDistance), true);
        if (m_logoGlowPixmap && !m_logoGlowPixmap->isNull()) {
            QRect glowRect(QPoint(0, 0), m_logoGlowPixmap->size());
            glowRect.moveCenter(QRect(0, 0, logoWidth, logoHeight).center());
            // The glow is brightest when the logo hangs flat and gone at 90 degrees.
            painter.setOpacity(1.0f - std::fabs(swing));
            painter.drawPixmap(glowRect.topLeft(), *m_logoGlowPixmap);
        }
        painter.setOpacity(1.0);
        painter.drawPixmap(0, 0, *m_logoPixmap);
        // Painting on the logo image has to end before updateReflection draws from it.
        painter.end();
        updateReflection();
        repaint();
    }
    LUMA_END_PHASE_WHEN_DONE(p, 2);
}

void MainWindow::introPhase2(float p)
{
    // Runs from 0 to 30 px, slowly at first: half-way it is 30 * (1 - 0.707), about 8.8.
    // paintEvent moves the logo down by it and the reflection up.
    m_logoOffset = kSinkPixels * (1.0f - std::sin(p * kHalfPi + kHalfPi));
    repaint();
    LUMA_END_PHASE_WHEN_DONE(p, 3);
}

void MainWindow::introPhase3(float p)
{
    // Every tick measures from the stored rest position, so rounding does not add up. Half-way the
    // offset is 20 * -1 * 0.293, cut to -5, so the window stands 5 px higher; at the end the
    // offset is 0 and it is back in place.
    const QRect normal = areaRect();
    const float bounce = kBouncePixels * std::sin(kBounceHalfTurns * kPi * p) * (1.0f - ease(p));
    move(normal.left(), normal.top() + int(bounce));
    LUMA_END_PHASE_WHEN_DONE(p, 4);
}

// Runs to its end in one blocking call. The icons are loaded after the plug-ins because the effect
// list reads them from the plug-in manager.
void MainWindow::introPhase4(float)
{
    QDir folder(QCoreApplication::applicationDirPath());
    folder.cd(QStringLiteral("assets"));
    folder.cd(QStringLiteral("plugins"));
    Engine::instance()->loadPlugins(folder);
    if (m_effectPanel)
        m_effectPanel->loadIcons();
    // The time spent loading is not part of the next phase.
    m_introStopwatch.lap();
    m_phaseElapsed = 0;
    m_phase = 5;
}

void MainWindow::introPhase5(float p)
{
    // Falls from 1 to 0. The same value fades the logo, the progress bar and, through m_glow, the
    // floor and the dirt picture.
    const float fade = std::sin(p * kHalfPi + kHalfPi);
    m_glow = fade;
    if (m_logoImage) {
        m_logoImage->fill(Qt::transparent);
        if (m_logoPixmap && !m_logoPixmap->isNull()) {
            const int x0 = (LogoCanvasSide - m_logoPixmap->width()) / 2;
            const int y0 = (LogoCanvasSide - m_logoPixmap->height()) / 2;
            QPainter painter(m_logoImage);
            painter.setOpacity(fade);
            if (m_logoGlowPixmap && !m_logoGlowPixmap->isNull()) {
                QRect glowRect(QPoint(0, 0), m_logoGlowPixmap->size());
                glowRect.moveCenter(QRect(QPoint(x0, y0), m_logoPixmap->size()).center());
                painter.drawPixmap(glowRect.topLeft(), *m_logoGlowPixmap);
            }
            painter.drawPixmap(x0, y0, *m_logoPixmap);
        }
    }
    updateReflection();
    repaint();
    if (m_progressBar)
        m_progressBar->setOpacity(fade);
    // The last, fully faded picture has been painted, so everything that belongs to the intro can
    // go. The bar's pointer is cleared at once although the widget is deleted later, so layout and
    // progress calls skip it from here on.
    if (p >= 1.0f) {
        if (m_progressBar) {
            m_progressBar->deleteLater();
            m_progressBar = nullptr;
        }
        deleteIntroPictures();
    }
    LUMA_END_PHASE_WHEN_DONE(p, 6);
}

void MainWindow::introPhase6(float p)
{
    const QRect area = availableArea(nullptr);
    const QRect normal = areaRect();
    // Widens from the stored rectangle to the whole screen area. From 400 to 1920 px, half-way
    // gives 400 + int(1520 * 0.707) = 1474.
    const int width = normal.width() + int((area.width() - normal.width()) * ease(p));
    resize(width, normal.height());
    // Centred in the available area again on each tick, so the window grows to both sides alike.
    move(area.left() + (area.width() - width) / 2, normal.top());
    LUMA_END_PHASE_WHEN_DONE(p, 7);
}

void MainWindow::introPhase7(float p)
{
    const QRect area = availableArea(nullptr);
    const QRect normal = areaRect();
    const int height = normal.height() + int((area.height() - normal.height()) * ease(p));
    resize(area.width(), height);
    move(area.left(), area.top() + (area.height() - height) / 2);
    if (p >= 1.0f) {
        // Replaces the small intro rectangle with the one the first restore will use: a tenth off
        // each side, so 1920 x 1040 becomes 1536 x 832. This must wait for the last tick, because
        // phases 3, 6 and 7 measure from the old rectangle.
        const int dx = qRound(kShrinkFraction * area.width());
        const int dy = qRound(kShrinkFraction * area.height());
        setAreaRect(area.adjusted(dx, dy, -dx, -dy));
        m_maximized = true;
        // A minimum set earlier would also have applied to the intro's own window sizes.
        setMinimumSize(MinimumWidth, MinimumHeight);
    }
    LUMA_END_PHASE_WHEN_DONE(p, 8);
}

void MainWindow::showPanel(QWidget* panel, float opacity)
{
    if (!panel)
        return;
    // The opacity is set before the panel is shown, so its first paint is already faint. A widget
    // that is not a GlimWidget is only shown.
    if (GlimWidget* glim = qobject_cast<GlimWidget*>(panel))
        glim->setOpacity(opacity);
    // isHidden() asks whether the panel itself was hidden; isVisible() would also be false while
    // only the window is not on screen. The test keeps later ticks from showing the panel again.
    if (panel->isHidden())
        panel->show();
}

void MainWindow::introPhase8(float p)
{
    showPanel(m_timelinePanel, ease(p));
    LUMA_END_PHASE_WHEN_DONE(p, 9);
}

void MainWindow::introPhase9(float p)
{
    // The four panels start together and finish one after another: at progress 0.5, 0.67, 0.8 and
    // 1. The limit keeps the sine from falling again past its peak.
    showPanel(m_playbackPanel, ease(std::min(1.0f, 2.0f * p)));
    showPanel(m_settingsPanel, ease(std::min(1.0f, 1.5f * p)));
    showPanel(m_newClipPanel, ease(std::min(1.0f, 1.25f * p)));
    showPanel(m_trashBinPanel, ease(p));
    LUMA_END_PHASE_WHEN_DONE(p, 10);
}

void MainWindow::introPhase10(float p)
{
    showPanel(m_clipPanel, ease(p));
    LUMA_END_PHASE_WHEN_DONE(p, 11);
}

// Ends on its first tick, whatever the duration table says, because the stage is shown at full
// opacity without a fade.
void MainWindow::introPhase11(float)
{
    showPanel(m_touchPadPanel, 1.0f);
    m_phaseElapsed = 0;
    m_phase = 12;
}

void MainWindow::introPhase12(float p)
{
    showPanel(m_effectPanel, ease(p));
    LUMA_END_PHASE_WHEN_DONE(p, 13);
}

void MainWindow::introPhase13(float p)
{
    showPanel(m_sliderPanel, ease(p));
    showPanel(m_gradientPanel, ease(p));
    if (p >= 1.0f) {
        // The panels' start values become the engine's.
        if (m_sliderPanel) {
            // Relies on the slider values of the enum being consecutive from SliderIntensity to
            // SliderFriction.
            for (int slider = SliderIntensity; slider <= SliderFriction; ++slider)
                onSliderValueChanged(EnumSliders(slider), m_sliderPanel->value(EnumSliders(slider)));
        }
        if (m_gradientPanel) {
            onGradientStartColorChanged(m_gradientPanel->startColor());
            onGradientEndColorChanged(m_gradientPanel->endColor());
        }
    }
    LUMA_END_PHASE_WHEN_DONE(p, 14);
}

void MainWindow::introPhase14(float p)
{
    if (m_windowBar) {
        QRect rect = m_windowBar->geometry();
        // The resting place is computed anew on each tick and then raised by what is left of the
        // fade: the full height of the bar at the start, 11 px of a 40 px bar half-way, nothing at
        // the end.
        windowBarRect(rect);
        rect.moveTop(rect.top() - int(m_windowBar->height() * (1.0f - ease(p))));
        m_windowBar->setGeometry(rect);
        if (m_windowBar->isHidden())
            m_windowBar->show();
    }
    // Only the animation timer stops; the two input timers run on. IntroOver then allows the
    // window to be dragged and keeps later show events from starting the intro again.
    if (p >= 1.0f && m_animationTimer)
        m_animationTimer->stop();
    LUMA_END_PHASE_WHEN_DONE(p, IntroOver);
}

#undef LUMA_END_PHASE_WHEN_DONE

void MainWindow::updateReflection()
{
    if (!m_reflectionImage)
        return;
    m_reflectionImage->fill(Qt::transparent);
    if (!m_logoImage)
        return;
    QPainter painter(m_reflectionImage);
    // First a white ramp is laid down whose alpha falls from 128 to 0. SourceIn then replaces its
    // colour with the logo and multiplies the logo's alpha by the ramp's, so the reflection starts
    // at half strength and fades out.
    QLinearGradient gradient(0, 0, 0, m_reflectionImage->height());
    gradient.setColorAt(0.0, QColor(255, 255, 255, kReflectionTopAlpha));
    gradient.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(m_reflectionImage->rect(), gradient);
    // With y mirrored, an image drawn from minus its height up to 0 lands upside down from 0
    // downward. The lowest row of the logo is then the first row of the reflection.
    painter.scale(1.0, -1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, -m_logoImage->height(), *m_logoImage);
}

bool MainWindow::isIntroRunning() const
{
    return m_phase != IntroOver;
}

void MainWindow::onTimer()
{
    // Real time is used, not the timer's interval, so slow ticks make the intro jump ahead instead
    // of making it last longer.
    advanceIntro(int(m_introStopwatch.lap()));
}

// --------------------------------------------------------------- layout

void MainWindow::progressBarPosition(QPoint& position)
{
    // Like the rules below, this leaves its argument as it was when the widget is missing, so
    // callers pass in the current place.
    if (!m_progressBar)
        return;
    position = QPoint((width() - m_progressBar->width()) / 2, height() - m_progressBar->height() - 1);
}

namespace {
int widthOf(const QWidget* widget)
{
    // A missing panel counts as zero size, so the others close up instead of failing.
    return widget ? widget->width() : 0;
}
int heightOf(const QWidget* widget)
{
    return widget ? widget->height() : 0;
}
} // namespace

void MainWindow::windowBarRect(QRect& rect)
{
    if (!m_windowBar)
        return;
    rect = QRect(kEdge, kEdge, width() - 2 * kEdge, heightOf(m_windowBar));
}

void MainWindow::playbackRect(QRect& rect)
{
    if (!m_playbackPanel)
        return;
    const int bar = heightOf(m_windowBar);
    // The left column leaves one pixel between its boxes, which is why the added constant grows by
    // one per box. With a bar of 30 px and a playback panel of 60 px, playback covers rows 33 to
    // 92 and the next box starts at 94. The slider panel sets the width of the whole column.
    rect = QRect(kEdge, bar + 3, widthOf(m_sliderPanel), heightOf(m_playbackPanel));
}

void MainWindow::newClipRect(QRect& rect)
{
    if (!m_newClipPanel)
        return;
    const int bar = heightOf(m_windowBar);
    rect = QRect(kEdge, bar + heightOf(m_playbackPanel) + 4, widthOf(m_sliderPanel), heightOf(m_newClipPanel));
}

void MainWindow::trashBinRect(QRect& rect)
{
    if (!m_trashBinPanel)
        return;
    const int top = heightOf(m_windowBar) + heightOf(m_playbackPanel) + heightOf(m_newClipPanel) + 5;
    rect = QRect(kEdge, top, widthOf(m_sliderPanel), heightOf(m_trashBinPanel));
}

void MainWindow::settingsRect(QRect& rect)
{
    if (!m_settingsPanel)
        return;
    const int top = heightOf(m_windowBar) + heightOf(m_playbackPanel) + heightOf(m_newClipPanel) +
                    heightOf(m_trashBinPanel) + 6;
    rect = QRect(kEdge, top, widthOf(m_sliderPanel), heightOf(m_settingsPanel));
}

void MainWindow::timelineRect(QRect& rect)
{
    if (!m_timelinePanel)
        return;
    const int sw = widthOf(m_sliderPanel);
    // With a window of 1000 px and sliders of 200 px, this starts at column 203 and is 795 wide,
    // so its last column is 997 and two stay free for the window's edge.
    rect = QRect(sw + 3, heightOf(m_windowBar) + 3, width() - sw - 5, heightOf(m_timelinePanel));
}

void MainWindow::clipPanelRect(QRect& rect)
{
    if (!m_clipPanel)
        return;
    const int bar = heightOf(m_windowBar);
    const int tl = heightOf(m_timelinePanel);
    rect = QRect(widthOf(m_sliderPanel) + 3, bar + tl + 3, widthOf(m_clipPanel), height() - bar - tl - 5);
}

void MainWindow::sliderPanelRect(QRect& rect)
{
    if (!m_sliderPanel)
        return;
    const int bar = heightOf(m_windowBar);
    const int tl = heightOf(m_timelinePanel);
    // Takes the height that the gradient panel leaves. The gradient panel is placed later, but its
    // height is fixed, so it can be read already.
    rect = QRect(kEdge, bar + tl + 3, widthOf(m_sliderPanel), height() - bar - tl - heightOf(m_gradientPanel) - 6);
}

void MainWindow::gradientPanelRect(QRect& rect)
{
    if (!m_gradientPanel)
        return;
    const int bar = heightOf(m_windowBar);
    const int tl = heightOf(m_timelinePanel);
    const int sh = heightOf(m_sliderPanel);
    // Starts from the slider panel's present height, so the slider panel must have been placed
    // before.
    rect = QRect(kEdge, bar + tl + sh + 5, widthOf(m_sliderPanel), height() - bar - tl - sh - 7);
}

void MainWindow::effectPanelRect(QRect& rect)
{
    if (!m_effectPanel)
        return;
    const int bar = heightOf(m_windowBar);
    const int tl = heightOf(m_timelinePanel);
    const int ew = widthOf(m_effectPanel);
    rect = QRect(width() - ew - kEdge, bar + tl + 3, ew, height() - bar - tl - 5);
}

void MainWindow::stageRect(QRect& rect)
{
    if (!m_touchPadPanel)
        return;
    const int bar = heightOf(m_windowBar);
    const int tl = heightOf(m_timelinePanel);
    const int sw = widthOf(m_sliderPanel);
    const int cw = widthOf(m_clipPanel);
    // Fills what the columns leave. In a window of 1000 px with sliders of 200 and side columns of
    // 80 px each, it starts at 284 and is 633 wide; it ends at column 916, one pixel before the
    // effect column at 918.
    rect = QRect(sw + cw + 4, bar + tl + 3, width() - sw - cw - widthOf(m_effectPanel) - 7, height() - bar - tl - 5);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // Each rule reads the sizes the widgets placed before it have now.
    const auto place = [this](QWidget* widget, void (MainWindow::*rule)(QRect&)) {
        if (!widget)
            return;
        // Starting from the present geometry keeps the widget where it is if its rule returns
        // without setting anything.
        QRect rect = widget->geometry();
        (this->*rule)(rect);
        widget->setGeometry(rect);
    };
    if (m_progressBar) {
        QPoint position = m_progressBar->pos();
        progressBarPosition(position);
        m_progressBar->move(position);
    }
    // The order is part of the layout: the gradient panel follows the slider panel, whose new
    // height it reads.
    place(m_windowBar, &MainWindow::windowBarRect);
    place(m_playbackPanel, &MainWindow::playbackRect);
    place(m_newClipPanel, &MainWindow::newClipRect);
    place(m_trashBinPanel, &MainWindow::trashBinRect);
    place(m_settingsPanel, &MainWindow::settingsRect);
    place(m_timelinePanel, &MainWindow::timelineRect);
    place(m_clipPanel, &MainWindow::clipPanelRect);
    place(m_sliderPanel, &MainWindow::sliderPanelRect);
    place(m_gradientPanel, &MainWindow::gradientPanelRect);
    place(m_effectPanel, &MainWindow::effectPanelRect);
    if (m_touchPadPanel) {
        // Until the plug-ins are loaded the stage is parked as a single pixel, since the intro
        // picture has the window to itself.
        if (m_phase < 5)
            m_touchPadPanel->setGeometry(kHiddenStageOffset, kHiddenStageOffset, kHiddenStageSide, kHiddenStageSide);
        else
            place(m_touchPadPanel, &MainWindow::stageRect);
    }
    if (m_resizeHandle)
        m_resizeHandle->move(width() - m_resizeHandle->width(), height() - m_resizeHandle->height());
    GlimWidget::resizeEvent(event);
}

// ------------------------------------------------------- painting, input

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_logoImage) {
        // The floor's grey falls with the glow: 80 at full glow, 40 at half, black at the end.
        const int grey = int(kFloorGrey * m_glow);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0.0, Qt::black);
        gradient.setColorAt(0.5, Qt::black);
        gradient.setColorAt(1.0, QColor(grey, grey, grey));
        painter.fillRect(rect(), gradient);
        const int x = (width() - LogoCanvasSide) / 2;
        painter.drawImage(x, int(m_logoOffset), *m_logoImage);
        // Logo and reflection move against each other: at an offset of 30 the logo is 30 px lower
        // and the reflection 30 px higher.
        if (m_reflectionImage)
            painter.drawImage(x, int(LogoCanvasSide - m_logoOffset), *m_reflectionImage);
        if (m_dirtPixmap && !m_dirtPixmap->isNull()) {
            painter.setOpacity(m_glow);
            painter.drawPixmap(0, height() - m_dirtPixmap->height(), *m_dirtPixmap);
            painter.setOpacity(1.0);
        }
    } else {
        painter.fillRect(rect(), Qt::black);
    }
    painter.setPen(QColor(kFrameGrey, kFrameGrey, kFrameGrey));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one pixel pen covers one more pixel than the rectangle's size, so the right
    // and bottom lines would otherwise fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    m_dragPosition = event->globalPos();
    GlimWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Moves by the distance since the last event, in screen coordinates, because positions inside
    // the window shift along with it. A maximized window stays put, and during the intro the
    // phases own the position.
    if ((event->buttons() & Qt::LeftButton) && !m_maximized && !isIntroRunning()) {
        move(pos() + event->globalPos() - m_dragPosition);
        m_dragPosition = event->globalPos();
    }
    GlimWidget::mouseMoveEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (isIntroRunning()) {
        QRect normal(QPoint(0, 0), size());
        normal.moveCenter(availableArea(nullptr).center());
        // Phases 3, 6 and 7 measure from this centred rectangle, so it must be stored before the
        // timer starts.
        setAreaRect(normal);
        move(normal.topLeft());
        const Configuration* config = Engine::instance()->configuration();
        m_animationTimer->start(IntroTickMs);
        // At least 1 ms, because a QTimer with interval 0 fires whenever the event loop is idle.
        m_rigInputTimer->start(std::max(1, int(config->rigInputRate())));
        m_oscInputTimer->start(std::max(1, int(config->oscInputRate())));
    }
    GlimWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Pending edits go in first, so that confirm sees them as changes to the show.
    applyPendingEdits();
    // True means that the question is on screen. The close is refused for now, and a yes calls
    // close() again, which then passes.
    if (confirm(ConfirmPopupContent::KindClose)) {
        event->ignore();
        return;
    }
    GlimWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The program ends now: its settings are on disk before the teardown
    // that follows releases a single GL object, whatever it meets there.
    storeSettings();
    if (m_touchPadPanel)
        m_touchPadPanel->closeVideoOutput();
    endEventLoop();
}

void MainWindow::endEventLoop()
{
    // Qt ends the program with a quit event that it posts when the last
    // window closes. Any window shown before that event is handled throws
    // it away (the show-file dialog's name completion, brought back by its
    // folder model once a long save let the model's reading through), as
    // does a nested event loop starting, and it is never posted while
    // another top-level window counts as open: the program then ran on
    // with no window. Ended here, the loops stop whatever comes next.
    // Without a running loop there is nothing to end, and an exit would
    // make the next loop stop before it starts.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// ------------------------------------------------------------ window bar

void MainWindow::onMinimizeClicked()
{
    // Adding the flag keeps the other window states, which a plain assignment would drop.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void MainWindow::onMaximizeClicked()
{
    // Maximizing is done with plain geometry and the m_maximized flag, not with Qt's window state;
    // dragging and the resize handle go by that flag.
    if (m_maximized) {
        const QRect normal = areaRect();
        setGeometry(normal);
        move(normal.topLeft());
        resize(normal.size());
        m_maximized = false;
    } else {
        // The present place is saved before the window moves, because the next click restores it.
        setAreaRect(geometry());
        // The screen under the window's centre is used, so the window is maximized where it
        // stands.
        const QRect area = availableArea(QGuiApplication::screenAt(frameGeometry().center()));
        move(area.topLeft());
        resize(area.size());
        m_maximized = true;
    }
    if (m_resizeHandle)
        m_resizeHandle->setVisible(!m_maximized);
}

void MainWindow::onQuitClicked()
{
    close();
}

void MainWindow::onResizeBy(const QSize& delta)
{
    resize(size() + delta);
}

// ------------------------------------------------------ panels to engine

void MainWindow::onSliderValueChanged(EnumSliders slider, float value)
{
    CommandMessage::sSlider message;
    message.slider = std::uint8_t(slider);
    message.value = value;
    sendCommand(CommandMessage::createSetSlider(message));
}

void MainWindow::onGradientStartColorChanged(const GlimUtils::sARGB& color)
{
    sendCommand(CommandMessage::createSetStartColor(color));
}

void MainWindow::onGradientEndColorChanged(const GlimUtils::sARGB& color)
{
    sendCommand(CommandMessage::createSetEndColor(color));
}

void MainWindow::onEffectPanelLoadPercentChanged(float percent)
{
    if (!m_progressBar)
        return;
    // Icons fill the second half of the bar and plug-in loading the first: five of ten icons give
    // 0.5 + 0.25 = 0.75.
    m_progressBar->setPercent(kPluginShare + percent / 2.0f);
    // Loading blocks the event loop, so a plain update() would not show before it is over.
    m_progressBar->repaint();
}

void MainWindow::onLoadProgress(float fraction)
{
    if (!m_progressBar)
        return;
    m_progressBar->setPercent(fraction * kPluginShare);
    m_progressBar->repaint();
}

void MainWindow::onEffectPanelItemSelected(size_t index)
{
    sendCommand(CommandMessage::createSetEffectIndex(int(index)));
}

void MainWindow::onEffectPanelItemDeselected(size_t)
{
    // A deselected effect is sent as index -1, whichever one it was.
    sendCommand(CommandMessage::createSetEffectIndex(kStageDeselected));
}

void MainWindow::onSettingsTouchPadModeChanged(unsigned char mode)
{
    if (m_touchPadPanel)
        m_touchPadPanel->setMode(mode);
}

void MainWindow::onSettingsVideoOutputChanged(bool enabled)
{
    if (Engine* engine = Engine::instance())
        engine->sacnOutput()->setVideoOutputEnabled(enabled);
}

void MainWindow::onOutputManagerFlush()
{
    Engine* engine = Engine::instance();
    // The flush has to stand before the window bar in the condition: the input is then processed
    // even when there is no bar to blink.
    if (engine && engine->sacnOutput()->flushRigInput() && m_windowBar)
        m_windowBar->blinkActivity();
}

void MainWindow::onOSCManagerFlush()
{
    Engine* engine = Engine::instance();
    if (engine && engine->oscManager()->flush() && m_windowBar)
        m_windowBar->blinkActivity();
}

// ---------------------------------------------------------- notifications

void MainWindow::schedule()
{
    // Gathers changes: however many arrive before the timer fires, they lead to one flush.
    if (m_flushPending)
        return;
    m_flushPending = true;
    QTimer::singleShot(kFlushDelayMs, this, &MainWindow::onNotificationFlush);
}

void MainWindow::onNotificationFlush()
{
    if (!m_flushPending)
        return;
    // Cleared before the flush, so a change raised during it can schedule the next one.
    m_flushPending = false;
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->flush();
}

// ------------------------------------------------------------ stage host

void MainWindow::viewport(int& width, int& height, float& extentX, float& extentY)
{
    if (m_touchPadPanel) {
        m_touchPadPanel->viewport(width, height, extentX, extentY);
        return;
    }
    // The outputs are set on both paths, so callers never read leftover values; zeros stand for no
    // stage.
    width = height = 0;
    extentX = extentY = 0.0f;
}

void MainWindow::overlayViewport(int& width, int& height, float& extentX, float& extentY)
{
    if (m_touchPadPanel) {
        m_touchPadPanel->overlayViewport(width, height, extentX, extentY);
        return;
    }
    width = height = 0;
    extentX = extentY = 0.0f;
}

unsigned int MainWindow::bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format)
{
    // OpenGL never uses 0 as the name of a texture, so it can stand for no stage here.
    return m_touchPadPanel ? m_touchPadPanel->bindPixmapTexture(pixmap, target, format) : 0;
}

unsigned int MainWindow::bindImageTexture(const QImage& image, unsigned int target, int format)
{
    return m_touchPadPanel ? m_touchPadPanel->bindImageTexture(image, target, format) : 0;
}

void MainWindow::deleteTexture(unsigned int texture)
{
    if (m_touchPadPanel)
        m_touchPadPanel->deleteTexture(texture);
}

// ---------------------------------------------------------- show commands

void MainWindow::applyPendingEdits()
{
    if (m_touchPadPanel)
        m_touchPadPanel->applyPatchEdits();
}

bool MainWindow::confirm(int kind)
{
    // True tells the caller to stop because a question is open, false to go on. ConfirmBusy marks
    // a question already answered with yes, so the repeated command passes without being asked
    // again.
    if (!m_confirmPopup || m_confirmPopup->kind() == ConfirmBusy)
        return false;
    // A second command while the question is showing is dropped; the question keeps its kind and
    // so still belongs to the first one.
    if (m_confirmPopup->isVisible())
        return true;
    // A show without changes has nothing to lose, so the command goes ahead at once.
    if (!Engine::instance()->notificationManager()->isModified())
        return false;
    m_confirmPopup->setKind(kind);
    m_confirmPopup->present();
    return true;
}

void MainWindow::onConfirmFinished(bool confirmed)
{
    if (!m_confirmPopup)
        return;
    if (confirmed) {
        // The kind is read first, because the next line overwrites it with the busy mark that lets
        // the repeated command through.
        const int kind = m_confirmPopup->kind();
        m_confirmPopup->setKind(ConfirmBusy);
        if (kind == ConfirmPopupContent::KindClose)
            close();
        else if (kind == ConfirmPopupContent::KindOpen)
            onSettingsOpenShow();
        else if (kind == ConfirmPopupContent::KindNew)
            onSettingsNewShow();
    }
    // Reset after a no as well as a yes, so the next command asks again. For a yes this comes only
    // after the command, including any file dialog it ran, has returned.
    m_confirmPopup->setKind(ConfirmPopupContent::KindNone);
}

void MainWindow::onSettingsNewShow()
{
    applyPendingEdits();
    if (confirm(ConfirmPopupContent::KindNew))
        return;
    // Reached only when nothing was modified or the question was answered with yes.
    Engine::instance()->newShow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog's folder model reads folders in the background and runs the
    // name completion again when one is read: after a long save that is
    // often once the dialog has closed, and the list came back over the
    // stage, where it takes the operator's next tap. It goes again at once;
    // the check is repeated then, in case the dialog has opened meanwhile.
    if (event->type() == QEvent::Show && m_fileDialog && !m_fileDialog->isVisible()) {
        if (auto* list = qobject_cast<QWidget*>(watched)) {
            // The list is also the timer's context, so the call is dropped if the list is deleted
            // first. Waiting one turn of the event loop lets the list's show event finish before
            // it is hidden.
            QTimer::singleShot(0, list, [this, list] {
                if (!m_fileDialog->isVisible())
                    list->hide();
            });
        }
    }
    return GlimWidget::eventFilter(watched, event);
}

// Returns whether the dialog was accepted. The path can still be empty then, so callers check
// both.
bool MainWindow::runFileDialog(QString& path)
{
    path.clear();
    const int result = m_fileDialog->exec();
    // The name completion's list outlives the dialog when the name is
    // accepted while the list shows: left open, it would swallow the
    // operator's next tap, on the stage as anywhere.
    for (QCompleter* completer : m_fileDialog->findChildren<QCompleter*>()) {
        if (completer->popup()->isVisible())
            completer->popup()->hide();
    }
    if (result != QDialog::Accepted)
        return false;
    const QStringList files = m_fileDialog->selectedFiles();
    for (const QString& file : files) {
        if (!file.isEmpty()) {
            path = file;
            break;
        }
    }
    return true;
}

void MainWindow::onSettingsOpenShow()
{
    applyPendingEdits();
    if (confirm(ConfirmPopupContent::KindOpen) || !m_fileDialog)
        return;
    // Opening and saving share one dialog, so each sets the mode, the suffix and the title anew;
    // here the suffix left by a save is cleared.
    m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_fileDialog->setFileMode(QFileDialog::ExistingFile);
    m_fileDialog->setDefaultSuffix(QString());
    m_fileDialog->setWindowTitle(tr("Open Show"));
    QString path;
    if (!runFileDialog(path) || path.isEmpty())
        return;
    const QString reason = unreadableShowReason(path);
    if (!reason.isEmpty()) {
        printOut(QStringLiteral("Could not open show \"%1\": %2\n").arg(path, reason));
        return;
    }
    // By now the file is known to be readable, so a failure comes from loading its contents, which
    // is why the message speaks of a part.
    if (!Engine::instance()->openShow(path))
        printOut(QStringLiteral("Show \"%1\" opened with errors: a part of it could not be loaded\n").arg(path));
}

void MainWindow::onSettingsSaveShow()
{
    applyPendingEdits();
    if (!m_fileDialog)
        return;
    m_fileDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_fileDialog->setFileMode(QFileDialog::AnyFile);
    // Added by the dialog itself, so that its question before overwriting
    // is asked about the file that is really written.
    m_fileDialog->setDefaultSuffix(QString::fromLatin1(kDefaultSuffix));
    m_fileDialog->setWindowTitle(tr("Save Show"));
    QString path;
    if (!runFileDialog(path) || path.isEmpty())
        return;
    // Adds the suffix if the name still has none: "evening" becomes "evening.xml", while
    // "evening.v2" already has one and stays.
    if (QFileInfo(path).suffix().isEmpty())
        path += QString::fromLatin1(kShowSuffix);
    // The reason is looked up only after a failure, so a successful save does not open the file a
    // second time.
    if (!Engine::instance()->saveShow(path))
        printOut(QStringLiteral("Could not save show \"%1\": %2\n").arg(path, unwritableShowReason(path)));
}
