#include "app/App.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/AssetFolder.h"
#include "app/Autoplay.h"
#include "app/BuildInfo.h"
#include "app/FrameTrace.h"
#include "app/LevelFigures.h"
#include "app/Options.h"
#include "app/PauseMenu.h"
#include "app/VolumeRows.h"
#include "app/Registration.h"
#include "app/Report.h"
#include "app/playtest/script/ScriptRunner.h"
#include "app/WavWriter.h"
#include "app/WebPage.h"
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
#include "platform/storage/RecordCodec.h"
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

// The assets folder: --assets, else (the browser build) the packed ones, else the install's or
// the source tree's (FindAssetFolder).
std::string FindAssets(const Options& o, const char* argv0) {
  namespace fs = std::filesystem;
  if (!o.assetsDir.empty()) return o.assetsDir;
#ifdef __EMSCRIPTEN__
  // The browser build packs them into its data file at /assets, and runs in /.
  (void)argv0;
  return "assets";
#endif
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::path(argv0);
#ifdef PT_SOURCE_ASSETS
  const std::string source = PT_SOURCE_ASSETS;
#else
  const std::string source;
#endif
  return FindAssetFolder(exe.parent_path().string(), PT_INSTALLED_ASSETS, source);
}

// The data directory must take files before the game relies on its save points: it is created
// if missing and a probe file is written and removed. False with a message naming it.
bool CheckDataDirectory(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "data directory " + dir + ": cannot be created" + (ec ? " (" + ec.message() + ")" : std::string());
    return false;
  }
  std::string probe = dir + "/.write-probe-XXXXXX";
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);  // a new file of its own: never through a link
  if (fd < 0) {
    error = "data directory " + dir + ": not writable (" + std::strerror(errno) + ")";
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Whether an optional asset is absent: the asset reader finds none (a phone reads them from its
// app package) and nothing stands at the path (a directory or an unreadable file there is
// reported by its loader, not skipped).
bool OptionalAssetAbsent(const std::string& path) {
  return !AssetReader::Current().Exists(path) && KindOf(path) == PathKind::Missing;
}

// The --save-every test hook: the record gains a coin (so consecutive saves differ) and goes
// through the focus-loss save; stdout names each record, by its file's checksum, before
// it is written, so a crash-safety test can tell which records the file may hold.
void ForcedSave(Engine& engine, long long n) {
  SaveGameData& d = *SaveManager::data;
  if (d.coinCount < INT32_MAX) d.coinCount += 1;
  std::vector<uint8_t> bytes;
  EncodeSaveRecord(d.ToRecord(), bytes);
  // The checksum the file ends with: the CRC-32 of everything before it.
  uint32_t crc = bytes.size() >= 4 ? Crc32(std::span<const uint8_t>(bytes.data(), bytes.size() - 4)) : 0;
  std::printf("save %lld crc %08X\n", n, static_cast<unsigned>(crc));
  std::fflush(stdout);
  if (engine.Focused()) {
    engine.SetFocus(false);
    engine.SetFocus(true);
  } else {
    SaveManager::SaveGameData();
  }
}

// The data directory when --data-dir gives none: SDL's preference path (app storage on a
// phone). On the desktop the progress of earlier versions lives in $XDG_DATA_HOME/plowtown
// (else ~/.local/share/plowtown); SDL names the same folder there, and where it would not,
// that folder stays the default.
std::string DefaultDataDirectory() {
  std::string pref = SdlPreferencePath();
#ifdef __ANDROID__
  if (!pref.empty()) return pref;
#endif
  std::string desktop = ResolveDataDirectory("");
  if (!pref.empty() && pref != desktop) log::Info("data directory " + desktop + " (SDL would use " + pref + ")");
  return desktop;
}

int Run(const Options& opt, const char* argv0) {
  UiOverlayPresenter overlays;  // outlives the engine, whose services point at it
  Engine engine;
  WebPage page(engine);  // the browser's page reaches the game through it
  engine.random().Seed(opt.seed);
  Random::Global().Seed(opt.seed);
  const std::string assetsDir = FindAssets(opt, argv0);
  std::string error;
  // Scenes, templates and config are read through SDL's file abstraction.
  SdlAssetReader assetReader;
  AssetReader::Install(&assetReader);
  struct Uninstall {
    ~Uninstall() { AssetReader::Install(nullptr); }
  } uninstall;
  StandardSystemsOptions so;
  const std::string dataDir = opt.dataDir.empty() ? DefaultDataDirectory() : opt.dataDir;
  so.storage = {dataDir, GameVersion()};
  const std::string storageDir = ResolveDataDirectory(dataDir);  // the storage's
  if (!CheckDataDirectory(storageDir, error)) return Fail(2, error);
  // One game per data directory: a second copy would race the first one's saves.
  DataDirectoryLock lock;
  if (!lock.Acquire(storageDir, error)) return Fail(2, error);
  RemoveStaleTemporaries(storageDir);
  // The run's warnings and errors are kept in the data directory beside stderr. Something else
  // in the log file's place is moved aside, as in any data file's.
  LogFile logFile;
  log::ScopedSink logFileSink([&logFile](LogLevel level, std::string_view line) { logFile.Write(level, line); });
  if (const std::string logPath = storageDir + "/" + kLogFileName; !logFile.Open(logPath, error)) {
    const PathKind kind = KindOf(logPath);
    const std::string aside = kind != PathKind::Regular && kind != PathKind::Missing ? MoveAside(logPath) : "";
    if (!aside.empty() && logFile.Open(logPath, error))
      log::Warning(logPath + ": " + KindText(kind) + " was in the log file's place; kept as " + aside);
    else
      log::Warning(error);
  }
  so.services.dataDir = dataDir;
  so.services.accountSettingsPath = assetsDir + "/config/services.json";
  if (OptionalAssetAbsent(so.services.accountSettingsPath)) {
    // Test and tool asset folders carry no account settings; the local services run without.
    log::Warning("no account settings at " + so.services.accountSettingsPath + "; the services run without them");
    so.services.accountSettingsPath.clear();
  }
  // Headless and screenshot runs open no sound device: they mix (and may record) in silence.
  // Test and tool asset folders may carry no score: the game then plays without music.
  so.musicScore = assetsDir + "/audio/music.json";
  if (OptionalAssetAbsent(so.musicScore)) so.musicScore.clear();
  so.uiFont = assetsDir + "/" + kBundledUiFont;
  so.audio.mute = opt.mute;
  so.audio.renderWithoutDevice = !opt.audioOutPath.empty();  // nobody listens otherwise
  if (!opt.headless && opt.screenshotPath.empty()) so.audioDevice = OpenSdlAudioDevice;
  SaveManager::forceTestingUI = opt.testingUi;

  const bool screenshot = !opt.screenshotPath.empty();
  std::unique_ptr<Window> window;
  if (!opt.headless) {
    WindowOptions wo{opt.windowWidth, opt.windowHeight, opt.fullscreen, screenshot};
    window = OpenSdlWindow(wo, error);
    if (!window) return Fail(1, "cannot open a window: " + error + " (use --headless to run without one)");
  }
  so.render.context = window ? &window->Context() : nullptr;
  so.render.width = opt.windowWidth;
  so.render.height = opt.windowHeight;
  const StandardSystems systems = InstallStandardSystems(engine, so, error);
  if (!systems.ok()) return Fail(systems.failed == Systems::Render ? 1 : 2, error);
  StorageSystem& storage = *systems.storage;
  AudioSystem* audio = systems.audio;
  RenderSystem* render = systems.render;
  if (window) render->onResolutionRequest = [w = window.get()](int width, int height) { w->Resize(width, height); };
  // In a window the SDKs' overlays (test video, debugger, rating) are real screens; headless
  // and screenshot runs complete them at once.
  if (window && !screenshot) {
    systems.services->SetPresenter(overlays);
    systems.services->Haptic().rumble = SdlGamepadRumble;
  }
  RegisterComponentTypes();

  AssetDatabase assets(assetsDir);
  std::vector<std::string> buildList;
  if (!assets.LoadBuildList(buildList, error)) return Fail(2, error);
  engine.scenes().SetBuildList(buildList);
  engine.scenes().SetLoader([&assets](Scene& s, const std::string& entry, std::string& err) {
    return assets.LoadScene(s, entry, err);
  });
  if (opt.level > 0 && opt.level >= static_cast<int>(buildList.size()))
    return Fail(2, "--level " + std::to_string(opt.level) + ": the build list has no such level (" +
                       std::to_string(buildList.size() - 1) + " levels)");

  if (!engine.scenes().LoadSceneNow(0)) return Fail(2, engine.scenes().LastError());
  // The progress record was loaded (an odd file in its place moved aside): a save point must be
  // able to replace it, or every save of the run would be lost.
  if (!storage.SaveGames().Replaceable(SaveManager::kRecordId, error))
    return Fail(2, "progress record " + error);
  // After the boot scene, whose services apply the game's own performance settings.
  if (opt.quality >= 0) render->renderer().Settings().qualityLevel = opt.quality;
  // A script checks what a player would see (the HUD's markers): its runs prepare every frame.
  if (!window && opt.scriptPaths.empty()) render->NullDrawEvery(kHeadlessDrawEvery);
  if (opt.level > 0) {
    // The level played is the saved level from now on (night lights, progress panel, the
    // level after it), as if the player had reached it.
    if (SaveManager::data) SaveManager::data->currentLevel = opt.level;
    // A level after the tutorial is started the way the testers' level switcher starts one:
    // the tutorial's unlocks are set and saved, so its tolls and respawns are open.
    // Level 1 is the tutorial itself and keeps the record as it is.
    if (opt.level >= 2) LevelDebugCanvas::FinishTutorialAndSave();
    engine.scenes().LoadScene(opt.level);
  }

  // Scripted or automatic play reads the game and gives the same input a player gives.
  std::unique_ptr<ScriptRunner> script;
  if (!opt.scriptPaths.empty()) {
    script = std::make_unique<ScriptRunner>();
    for (const std::string& path : opt.scriptPaths) {
      // A regular file (or a link to one): a directory or FIFO is refused, never read or waited on.
      std::vector<uint8_t> bytes;
      if (!ReadWholeFile(path, kMaxScriptBytes, bytes, error, true)) return Fail(2, "--script: " + error);
      if (!script->Add(std::string(bytes.begin(), bytes.end()), path, error)) return Fail(2, error);
    }
    if (opt.autoplay && !script->FirstSteeringPlace().empty())
      return Fail(2, script->FirstSteeringPlace() +
                         ": with --autoplay the automatic player drives; a script may wait, check, set, call and press");
  }
  std::unique_ptr<Autoplay> autoplay = opt.autoplay ? std::make_unique<Autoplay>(opt.seed) : nullptr;
  if (script && autoplay) script->ShareHands(autoplay->Hands());
  // Esc pauses in a window (RESUME / QUIT) instead of leaving at once.
  PauseMenu pause;
  if (window && !screenshot) {
    AddVolumeRows(pause, engine);
    window->onEscape = [&] { pause.Toggle(engine); };
  }

  // The outputs are opened once every input has been read and checked; they replace an old
  // file only when the run completes (a refused or failed run leaves it as it was).
  FrameTrace trace;
  if (!opt.tracePath.empty() && !trace.Open(opt.tracePath, opt.traceFrom, opt.traceTo, error)) return Fail(2, error);
  std::unique_ptr<WavWriter> wav;
  if (!opt.audioOutPath.empty()) {
    wav = WavWriter::Open(opt.audioOutPath, audio->SampleRate(), error);
    if (!wav) return Fail(2, error);
    audio->Recorder([w = wav.get()](const float* s, size_t n) { w->Append(s, n); });
  }
  long long forcedSaves = 0;
  double nextForcedSave = opt.saveEvery;
  RunReport report;
  LevelFigures levelFigures;
  using WallClock = std::chrono::steady_clock;
  auto start = WallClock::now();
  auto last = start;
  for (;;) {
    if (opt.frames >= 0 && report.frames >= opt.frames) break;
    if (screenshot && opt.frames < 0 && opt.seconds < 0 && report.frames >= 60) break;
    if (opt.seconds >= 0 && engine.clock().Time() + 1e-9 >= opt.seconds) break;
    double dt = kHeadlessFrame;  // also for screenshots, so the image repeats exactly
    if (window) {
      if (!window->PumpEvents(engine)) break;
    }
    if (pause.QuitRequested()) break;
    if (window && !screenshot) {
      auto now = WallClock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    if (script) {
      script->Tick(engine);
      if (script->Finished()) break;
    }
    double autoplayMs = -1;
    if (autoplay && !(script && script->Pressing())) {  // it yields to a press
      auto a0 = WallClock::now();
      autoplay->Tick(engine);
      autoplayMs = std::chrono::duration<double, std::milli>(WallClock::now() - a0).count();
    }
    auto t0 = WallClock::now();
    bool ok = engine.Frame(dt);
    if (window) window->Present(engine);
    auto t1 = WallClock::now();
    const double costMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    report.frameCostMs.Add(costMs);
    const FrameStats& drawn = render->renderer().LastFrame();
    levelFigures.AfterFrame(engine, costMs, autoplayMs,
                            {drawn.drawCalls, drawn.triangles, render->LastFrameDrawn(), !render->renderer().IsNull()},
                            report);
    trace.AfterFrame(engine, report.frames);
    if (opt.stopAfterLevels > 0 && levelFigures.Completed(report) >= opt.stopAfterLevels) break;
    ++report.frames;
    if (!ok) return Fail(2, engine.scenes().LastError());
    if (opt.saveEvery > 0 && engine.clock().Time() + 1e-9 >= nextForcedSave) {
      ForcedSave(engine, ++forcedSaves);
      nextForcedSave += opt.saveEvery;
    }
    if (window && !screenshot) window->WaitForNextFrame(t1 - t0, render->renderer().Settings().targetFrameRate);
  }
  // Closing the window is the desktop's way of leaving the app: it loses focus first, which
  // is one of the progress record's save points.
  if (window && !screenshot && engine.Focused()) engine.SetFocus(false);
  // The recording and the trace are complete (also when a script's check failed: they show how).
  if (wav) {
    audio->Recorder(nullptr);
    if (!wav->Close(error)) return Fail(2, error);
  }
  if (!trace.Close(error)) return Fail(2, error);
  if (script && script->Status() != 0) return Fail(1, script->Message());
  if (script && !script->Finished()) return Fail(1, script->CurrentPlace() + ": the run ended before the script did");
  levelFigures.Finish(report);
  report.gameSeconds = engine.clock().Time();
  report.wallSeconds = std::chrono::duration<double>(WallClock::now() - start).count();
  report.scene = engine.scenes().ActiveSceneName();
  report.drawSampledEvery = render->NullDrawEvery();
  report.drawCalls = render->renderer().LastFrame().drawCalls;
  report.triangles = render->renderer().LastFrame().triangles;
  if (screenshot) {
    if (report.frames == 0) return Fail(2, "--screenshot: no frame was drawn (--frames 0)");
    if (!render->CaptureNow(opt.screenshotPath, error)) return Fail(2, "--screenshot: " + error);
  }
  if (!opt.reportPath.empty() && !report.Write(opt.reportPath, error)) return Fail(2, error);
  return 0;
}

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
    return Run(opt, argc > 0 ? argv[0] : "plowtown");
  } catch (const std::exception& e) {
    return Fail(1, std::string("internal error: ") + e.what());
  }
}

}  // namespace pt
