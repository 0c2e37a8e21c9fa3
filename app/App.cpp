#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "app/BuildInfo.h"
#include "app/Options.h"
#include "app/PauseMenu.h"
#include "app/Registration.h"
#include "app/RunFolders.h"
#include "app/VolumeRows.h"
#include "app/WebPage.h"
#include "app/playtest/Autoplay.h"
#include "app/playtest/ForcedSave.h"
#include "app/playtest/FrameTrace.h"
#include "app/playtest/LevelFigures.h"
#include "app/playtest/Report.h"
#include "app/playtest/ScreenPlayer.h"
#include "app/playtest/WavWriter.h"
#include "app/playtest/script/ScriptRunner.h"
#include "game/flow/LevelDebugCanvas.h"
#include "game/flow/SaveManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/boot/StandardSystems.h"
#include "platform/core/AssetReader.h"
#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/SdlAssetReader.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/services/ServicesModule.h"
#include "platform/services/UiOverlayPresenter.h"
#include "platform/core/SafeFile.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StorageModule.h"
#include "platform/ui/UiAtlas.h"

namespace pt {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
// Headless, nothing is seen: one frame a game second is prepared for drawing (and the HUD's
// markers placed), to report the draw figures; the others skip that work.
constexpr int kHeadlessDrawEvery = 60;
constexpr size_t kMaxScriptBytes = 16u << 20;
constexpr const char* kLogFileName = "plowtown.log";

int Fail(int status, const std::string& msg) {
  std::fprintf(stderr, "plowtown: %s\n", msg.c_str());
  return status;
}

// Whether an optional asset is absent: the asset reader finds none (a phone reads them from its
// app package) and nothing stands at the path (a directory or an unreadable file there is
// reported by its loader, not skipped).
bool OptionalAssetAbsent(const std::string& path) {
  return !AssetReader::Current().Exists(path) && KindOf(path) == PathKind::Missing;
}

// One run of the game, as a sequence of steps: each step returns false once the run must end
// with status_ (its message printed). The members are declared in the order the steps need
// them, so they are torn down in reverse: the engine before the overlays its services point
// at, the outputs before the systems they record.
class GameRun {
 public:
  GameRun(const Options& opt, const char* argv0) : opt_(opt), assetsDir_(FindAssets(opt, argv0)) {
    engine_.random().Seed(opt.seed);
    Random::Global().Seed(opt.seed);
    // Scenes, templates and config are read through SDL's file abstraction.
    AssetReader::Install(&assetReader_);
  }

  int Run() {
    const bool ok = OpenDataDirectory() && ConfigureSystems() && OpenWindow() && InstallSystems() && LoadGame() &&
                    LoadPlayers() && OpenOutputs() && Play() && CloseOutputs() && WriteResults();
    return ok ? 0 : status_;
  }

 private:
  bool Refuse(int status, const std::string& message) {
    status_ = Fail(status, message);
    return false;
  }

  // The data directory: writable, this copy's alone, and holding the run's log file.
  bool OpenDataDirectory() {
    const std::string dataDir = opt_.dataDir.empty() ? DefaultDataDirectory() : opt_.dataDir;
    so_.storage = {dataDir, GameVersion()};
    so_.services.dataDir = dataDir;
    storageDir_ = ResolveDataDirectory(dataDir);  // the storage's
    if (!CheckDataDirectory(storageDir_, error_)) return Refuse(2, error_);
    // One game per data directory: a second copy would race the first one's saves.
    if (!lock_.Acquire(storageDir_, error_)) return Refuse(2, error_);
    RemoveStaleTemporaries(storageDir_);
    OpenLogFile();
    return true;
  }

  // The run's warnings and errors are kept in the data directory beside stderr. Something else
  // in the log file's place is moved aside, as in any data file's.
  void OpenLogFile() {
    logFileSink_.emplace([this](LogLevel level, std::string_view line) { logFile_.Write(level, line); });
    const std::string logPath = storageDir_ + "/" + kLogFileName;
    if (logFile_.Open(logPath, error_)) return;
    const PathKind kind = KindOf(logPath);
    const std::string aside = kind != PathKind::Regular && kind != PathKind::Missing ? MoveAside(logPath) : "";
    if (!aside.empty() && logFile_.Open(logPath, error_))
      log::Warning(logPath + ": " + KindText(kind) + " was in the log file's place; kept as " + aside);
    else
      log::Warning(error_);
  }

  // What the systems read from the assets and the options.
  bool ConfigureSystems() {
    so_.services.accountSettingsPath = assetsDir_ + "/config/services.json";
    if (OptionalAssetAbsent(so_.services.accountSettingsPath)) {
      // Test and tool asset folders carry no account settings; the local services run without.
      log::Warning("no account settings at " + so_.services.accountSettingsPath + "; the services run without them");
      so_.services.accountSettingsPath.clear();
    }
    // Headless and screenshot runs open no sound device: they mix (and may record) in silence.
    // Test and tool asset folders may carry no score: the game then plays without music.
    so_.musicScore = assetsDir_ + "/audio/music.json";
    if (OptionalAssetAbsent(so_.musicScore)) so_.musicScore.clear();
    so_.uiFont = assetsDir_ + "/" + kBundledUiFont;
    so_.audio.mute = opt_.mute;
    so_.audio.renderWithoutDevice = !opt_.audioOutPath.empty();  // nobody listens otherwise
    if (!opt_.headless && !screenshot_) so_.audioDevice = OpenSdlAudioDevice;
    SaveManager::forceTestingUI = opt_.testingUi;
    return true;
  }

  bool OpenWindow() {
    if (opt_.headless) return true;
    WindowOptions wo{opt_.windowWidth, opt_.windowHeight, opt_.fullscreen, screenshot_};
    window_ = OpenSdlWindow(wo, error_);
    if (!window_) return Refuse(1, "cannot open a window: " + error_ + " (use --headless to run without one)");
    return true;
  }

  bool InstallSystems() {
    so_.render.context = window_ ? &window_->Context() : nullptr;
    so_.render.width = opt_.windowWidth;
    so_.render.height = opt_.windowHeight;
    systems_ = InstallStandardSystems(engine_, so_, error_);
    if (!systems_.ok()) return Refuse(systems_.failed == Systems::Render ? 1 : 2, error_);
    render_ = systems_.render;
    if (window_)
      render_->onResolutionRequest = [w = window_.get()](int width, int height) { w->Resize(width, height); };
    // In a window the SDKs' overlays (test video, debugger, rating) are real screens; headless
    // and screenshot runs complete them at once.
    if (Interactive()) {
      systems_.services->SetPresenter(overlays_);
      systems_.services->Haptic().rumble = SdlGamepadRumble;
    }
    RegisterComponentTypes();
    return true;
  }

  // The build list, the boot scene, then the level asked for.
  bool LoadGame() {
    std::vector<std::string> buildList;
    if (!assets_.LoadBuildList(buildList, error_)) return Refuse(2, error_);
    engine_.scenes().SetBuildList(buildList);
    engine_.scenes().SetLoader(
        [this](Scene& s, const std::string& entry, std::string& err) { return assets_.LoadScene(s, entry, err); });
    if (opt_.level > 0 && opt_.level >= static_cast<int>(buildList.size()))
      return Refuse(2, "--level " + std::to_string(opt_.level) + ": the build list has no such level (" +
                           std::to_string(buildList.size() - 1) + " levels)");

    if (!engine_.scenes().LoadSceneNow(0)) return Refuse(2, engine_.scenes().LastError());
    // The progress record was loaded (an odd file in its place moved aside): a save point must be
    // able to replace it, or every save of the run would be lost.
    if (!systems_.storage->SaveGames().Replaceable(SaveManager::kRecordId, error_))
      return Refuse(2, "progress record " + error_);
    // After the boot scene, whose services apply the game's own performance settings.
    if (opt_.quality >= 0) render_->renderer().Settings().qualityLevel = opt_.quality;
    // A script checks what a player would see (the HUD's markers): its runs prepare every frame.
    if (!window_ && opt_.scriptPaths.empty()) render_->NullDrawEvery(kHeadlessDrawEvery);
    if (opt_.level > 0) {
      // The level played is the saved level from now on (night lights, progress panel, the
      // level after it), as if the player had reached it.
      if (SaveManager::data) SaveManager::data->currentLevel = opt_.level;
      // A level after the tutorial is started the way the testers' level switcher starts one:
      // the tutorial's unlocks are set and saved, so its tolls and respawns are open.
      // Level 1 is the tutorial itself and keeps the record as it is.
      if (opt_.level >= 2) LevelDebugCanvas::FinishTutorialAndSave();
      engine_.scenes().LoadScene(opt_.level);
    }
    return true;
  }

  // Scripted or automatic play reads the game and gives the same input a player gives; in a
  // window Esc pauses (RESUME / QUIT) instead of leaving at once.
  bool LoadPlayers() {
    if (!opt_.scriptPaths.empty()) {
      script_ = std::make_unique<ScriptRunner>();
      for (const std::string& path : opt_.scriptPaths) {
        // A regular file (or a link to one): a directory or FIFO is refused, never read or waited on.
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path, kMaxScriptBytes, bytes, error_, true)) return Refuse(2, "--script: " + error_);
        if (!script_->Add(std::string(bytes.begin(), bytes.end()), path, error_)) return Refuse(2, error_);
      }
      if (opt_.autoplay && !script_->FirstSteeringPlace().empty())
        return Refuse(
            2, script_->FirstSteeringPlace() +
                   ": with --autoplay the automatic player drives; a script may wait, check, set, call and press");
    }
    if (opt_.autoplay && !opt_.screenPlayer) autoplay_ = std::make_unique<Autoplay>(opt_.seed);
    if (opt_.screenPlayer) screenPlayer_ = std::make_unique<ScreenPlayer>(opt_.seed);
    if (script_ && autoplay_) script_->ShareHands(autoplay_->Hands());
    if (script_ && screenPlayer_) script_->ShareHands(screenPlayer_->Hands());
    if (Interactive()) {
      AddVolumeRows(pause_, engine_);
      window_->onEscape = [this] { pause_.Toggle(engine_); };
    }
    return true;
  }

  // The outputs are opened once every input has been read and checked; they replace an old
  // file only when the run completes (a refused or failed run leaves it as it was).
  bool OpenOutputs() {
    if (!opt_.tracePath.empty() && !trace_.Open(opt_.tracePath, opt_.traceFrom, opt_.traceTo, error_))
      return Refuse(2, error_);
    if (!opt_.audioOutPath.empty()) {
      AudioSystem* audio = systems_.audio;
      wav_ = WavWriter::Open(opt_.audioOutPath, audio->SampleRate(), error_);
      if (!wav_) return Refuse(2, error_);
      audio->Recorder([w = wav_.get()](const float* s, size_t n) { w->Append(s, n); });
    }
    nextForcedSave_ = opt_.saveEvery;
    return true;
  }

  // The frame loop, until a limit, the window, the pause menu, the script or the levels end it.
  bool Play() {
    start_ = last_ = WallClock::now();
    while (!LimitReached()) {
      if (window_ && !window_->PumpEvents(engine_)) break;
      if (pause_.QuitRequested()) break;
      const double dt = FrameTime();
      if (script_) {
        script_->Tick(engine_);
        if (script_->Finished()) break;
      }
      const double autoplayMs = TickAutoplay();
      const auto t0 = WallClock::now();
      const bool ok = engine_.Frame(dt);
      if (window_) window_->Present(engine_);
      const auto t1 = WallClock::now();
      Measure(std::chrono::duration<double, std::milli>(t1 - t0).count(), autoplayMs);
      if (opt_.stopAfterLevels > 0 && levelFigures_.Completed(report_) >= opt_.stopAfterLevels) break;
      ++report_.frames;
      if (!ok) return Refuse(2, engine_.scenes().LastError());
      if (opt_.saveEvery > 0 && engine_.clock().Time() + 1e-9 >= nextForcedSave_) {
        ForcedSave(engine_, ++forcedSaves_);
        nextForcedSave_ += opt_.saveEvery;
      }
      if (Interactive()) window_->WaitForNextFrame(t1 - t0, render_->renderer().Settings().targetFrameRate);
    }
    return true;
  }

  // --frames, --seconds, or a screenshot's 60 frames when neither is given.
  bool LimitReached() {
    if (opt_.frames >= 0 && report_.frames >= opt_.frames) return true;
    if (screenshot_ && opt_.frames < 0 && opt_.seconds < 0 && report_.frames >= 60) return true;
    return opt_.seconds >= 0 && engine_.clock().Time() + 1e-9 >= opt_.seconds;
  }

  // The wall time since the last frame in a window; else (also for screenshots, so the image
  // repeats exactly) a fixed step.
  double FrameTime() {
    if (!Interactive()) return kHeadlessFrame;
    const auto now = WallClock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
  }

  // The automatic player's turn (it yields to a script's press); its cost in ms, or -1 for none.
  double TickAutoplay() {  // either player yields to a script's press
    if ((!autoplay_ && !screenPlayer_) || (script_ && script_->Pressing())) return -1;
    const auto a0 = WallClock::now();
    if (autoplay_) autoplay_->Tick(engine_);
    if (screenPlayer_) screenPlayer_->Tick(engine_);
    return std::chrono::duration<double, std::milli>(WallClock::now() - a0).count();
  }

  void Measure(double costMs, double autoplayMs) {
    report_.frameCostMs.Add(costMs);
    const FrameStats& drawn = render_->renderer().LastFrame();
    const LevelFigures::FrameRender figures{drawn.drawCalls, drawn.triangles, render_->LastFrameDrawn(),
                                            !render_->renderer().IsNull()};
    levelFigures_.AfterFrame(engine_, costMs, autoplayMs, figures, report_);
    trace_.AfterFrame(engine_, report_.frames);
  }

  // Closing the window is the desktop's way of leaving the app: it loses focus first, which is
  // one of the progress record's save points. The recording and the trace are completed (also
  // when a script's check failed: they show how), then the script's verdict is given.
  bool CloseOutputs() {
    if (Interactive() && engine_.Focused()) engine_.SetFocus(false);
    if (wav_) {
      systems_.audio->Recorder(nullptr);
      if (!wav_->Close(error_)) return Refuse(2, error_);
    }
    if (!trace_.Close(error_)) return Refuse(2, error_);
    if (script_ && script_->Status() != 0) return Refuse(1, script_->Message());
    if (script_ && !script_->Finished())
      return Refuse(1, script_->CurrentPlace() + ": the run ended before the script did");
    return true;
  }

  bool WriteResults() {
    levelFigures_.Finish(report_);
    report_.screenPlayer = opt_.screenPlayer;
    report_.gameSeconds = engine_.clock().Time();
    report_.wallSeconds = std::chrono::duration<double>(WallClock::now() - start_).count();
    report_.scene = engine_.scenes().ActiveSceneName();
    report_.drawSampledEvery = render_->NullDrawEvery();
    report_.drawCalls = render_->renderer().LastFrame().drawCalls;
    report_.triangles = render_->renderer().LastFrame().triangles;
    if (screenshot_) {
      if (report_.frames == 0) return Refuse(2, "--screenshot: no frame was drawn (--frames 0)");
      if (!render_->CaptureNow(opt_.screenshotPath, error_)) return Refuse(2, "--screenshot: " + error_);
    }
    if (!opt_.reportPath.empty() && !report_.Write(opt_.reportPath, error_)) return Refuse(2, error_);
    return true;
  }

  // A window a player sits at: not a screenshot's, which is drawn offscreen like a headless run.
  bool Interactive() const { return window_ && !screenshot_; }

  using WallClock = std::chrono::steady_clock;
  const Options& opt_;
  const bool screenshot_ = !opt_.screenshotPath.empty();
  const std::string assetsDir_;
  int status_ = 0;
  std::string error_;
  UiOverlayPresenter overlays_;  // outlives the engine, whose services point at it
  Engine engine_;
  WebPage page_{engine_};  // the browser's page reaches the game through it
  SdlAssetReader assetReader_;
  struct Uninstall {
    ~Uninstall() { AssetReader::Install(nullptr); }
  } uninstall_;
  StandardSystemsOptions so_;
  std::string storageDir_;
  DataDirectoryLock lock_;
  LogFile logFile_;
  std::optional<log::ScopedSink> logFileSink_;
  std::unique_ptr<Window> window_;
  StandardSystems systems_;
  RenderSystem* render_ = nullptr;
  AssetDatabase assets_{assetsDir_};
  std::unique_ptr<ScriptRunner> script_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<ScreenPlayer> screenPlayer_;
  PauseMenu pause_;
  FrameTrace trace_;
  std::unique_ptr<WavWriter> wav_;
  long long forcedSaves_ = 0;
  double nextForcedSave_ = 0;
  RunReport report_;
  LevelFigures levelFigures_;
  WallClock::time_point start_, last_;
};

}  // namespace

int RunApp(int argc, char** argv) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, argv, opt, error)) return Fail(2, error);
  if (opt.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("%s\n", VersionLine().c_str());
    return 0;
  }
  try {
    return GameRun(opt, argc > 0 ? argv[0] : "plowtown").Run();
  } catch (const std::exception& e) {
    return Fail(1, std::string("internal error: ") + e.what());
  }
}

}  // namespace pt
