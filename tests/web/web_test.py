"""The browser build's checks: the page in Debian's headless Chromium at 720x1280 (a phone's
portrait screen, touch on), driven over the DevTools protocol, and the same build under node.
Usage: web_test.py SITE_DIR [OUT_DIR]   (OUT_DIR keeps the screenshots)
Prints one line a check and "N passed, N failed"; exits 1 when any failed."""
import asyncio
import gzip
import json
import os
import subprocess
import sys
import time
import traceback

import cdp

WIDTH, HEIGHT = 720, 1280
QUERY = ("(typeof Module !== 'undefined' && Module.calledRun && Module._pt_web_query) ? "
         "JSON.parse(Module.UTF8ToString(Module._pt_web_query())) : null")
# The tutorial with seed 7 under the automatic player, as pinned for the native builds
# (tests/app/ArchitectureFiguresTest.cpp), plus its frame count.
PINNED = {"frames": 7684, "gameSeconds": 128.06667335, "coinsEarned": 700, "cars": 3, "upgradesBought": 1}

BUDGET = 2_500_000  # bytes, gzipped, all of the page's files

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name + (": " + detail if detail else ""), flush=True)
    return ok


async def state(page):
    return await page.eval(QUERY)


async def wait_state(page, predicate, timeout, what):
    deadline = time.time() + timeout
    s = None
    while time.time() < deadline:
        s = await state(page)
        if s and predicate(s):
            return s
        await asyncio.sleep(0.1)
    raise AssertionError("timed out after %g s waiting for %s (last state %s)" % (timeout, what, s))


async def open_page(browser, target_id=None):
    url = browser.page_socket() if target_id is None else \
        "ws://127.0.0.1:%d/devtools/page/%s" % (browser.port, target_id)
    page = await cdp.Page.open(url)
    for domain in ("Runtime.enable", "Log.enable", "Page.enable"):
        await page.send(domain)
    await page.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
    await page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    return page


async def locate(page, name):
    """The centre of the active UI element of that name, in the page's pixels, or None."""
    return await page.eval(
        "(() => { if (typeof Module === 'undefined' || !Module.calledRun) return null;"
        " const name = %s, size = Module.lengthBytesUTF8(name) + 1, text = Module._malloc(size);"
        " Module.stringToUTF8(name, text, size);"
        " const at = JSON.parse(Module.UTF8ToString(Module._pt_web_locate(text)));"
        " Module._free(text);"
        " const c = document.getElementById('canvas');"
        " return at && [at[0] * c.clientWidth / c.width, at[1] * c.clientHeight / c.height]; })()" % json.dumps(name))


async def tap(page, name, what):
    """Taps the centre of a named UI element as a finger does (it may take a moment to show)."""
    deadline = time.time() + 5
    at = await locate(page, name)
    while at is None and time.time() < deadline:
        await asyncio.sleep(0.1)
        at = await locate(page, name)
    if at is None:
        raise AssertionError("no %s (%s) on the screen" % (what, name))
    await touch(page, "touchStart", at[0], at[1])
    await asyncio.sleep(0.1)
    await touch(page, "touchEnd", at[0], at[1])


async def touch(page, kind, x, y):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
    await page.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)


def not_blank(png):
    """Whether a screenshot shows a drawn scene: many colours, none covering nearly all of it."""
    w, h, rows = cdp.decode_png(png)
    counts = {}
    for y in range(0, h, 8):
        row = rows[y]
        for x in range(0, w * 4, 32):
            c = row[x:x + 3]
            counts[c] = counts.get(c, 0) + 1
    total = sum(counts.values())
    top = max(counts.values())
    return len(counts) >= 24 and top < 0.9 * total, "%d colours, the commonest on %d%%" % (len(counts), 100 * top // total)


async def browser_checks(site, out):
    server = cdp.Server(site)
    browser = cdp.Browser(WIDTH, HEIGHT)
    pages = []
    try:
        page = await open_page(browser)
        pages.append(page)
        t0 = time.time()
        await page.send("Page.navigate", url=server.url)
        s = await wait_state(page, lambda s: s["scene"] == "level_1" and s["frames"] > 30, 60, "the first level")
        check("the page loads and plays the first level", True, "%.1f s to its 30th frame" % (time.time() - t0))

        f0, w0 = s["frames"], time.time()
        await asyncio.sleep(4)
        s = await state(page)
        fps = (s["frames"] - f0) / (time.time() - w0)
        check("frames keep coming", fps > 1, "%.1f frames a second at %dx%d" % (fps, WIDTH, HEIGHT))

        png = await page.screenshot()
        with open(os.path.join(out, "web-level1.png"), "wb") as f:
            f.write(png)
        ok, detail = not_blank(png)
        check("the screenshot shows a drawn scene", ok, detail)

        # A finger drags up from the lower screen and holds (until the truck has gone some way,
        # at most 10 s on a slow machine): the joystick drives the truck.
        def distance(a, b):
            return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5 if a and b else 0

        audio = "(Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none')"
        sound_before = await page.eval(audio)
        before = s["truck"]
        x, y = WIDTH // 2, int(HEIGHT * 0.8)
        await touch(page, "touchStart", x, y)
        for i in range(1, 16):
            await touch(page, "touchMove", x, y - 10 * i)
            await asyncio.sleep(0.03)
        deadline = time.time() + 10
        after = before
        while time.time() < deadline and distance(after, before) < 5:
            await touch(page, "touchMove", x, y - 150)
            await asyncio.sleep(0.05)
            after = (await state(page))["truck"]
        await touch(page, "touchEnd", x, y - 150)
        moved = distance(after, before)
        check("a finger drag on the lower screen drives the truck", moved > 2,
              "moved %.2f units, from %s to %s" % (moved, before, after))
        sound = await page.wait_for("%s === 'running' && 'running'" % audio, 5, "the sound to start")
        check("the first touch starts the sound", sound == "running", "%s before the touch" % sound_before)

        # The HUD's vibration toggle, tapped where the game draws it.
        vibrate = (await state(page))["vibrate"]
        await tap(page, "VibrationToggle", "the HUD's vibration toggle")
        s = await wait_state(page, lambda s: s["vibrate"] != vibrate, 10, "the vibration toggle")
        check("a tap on a HUD button works it", s["vibrate"] == (not vibrate), "vibrate %s -> %s" % (vibrate, s["vibrate"]))

        # The browser takes the WebGL context away and gives it back: the game draws again.
        await page.eval("window.ptLose = document.getElementById('canvas').getContext('webgl2')"
                        ".getExtension('WEBGL_lose_context'); ptLose.loseContext(); true")
        await page.wait_for("document.getElementById('canvas').getContext('webgl2').isContextLost()", 10, "the loss")
        await asyncio.sleep(0.5)
        await page.eval("ptLose.restoreContext(); true")
        f0 = (await state(page))["frames"]
        await wait_state(page, lambda s: s["frames"] > f0 + 30, 20, "frames after the context came back")
        ok, detail = not_blank(await page.screenshot())
        check("after a lost WebGL context the scene is drawn again", ok, detail)

        # Turned to landscape and back: the canvas and the drawn frame follow the screen.
        for w, h in ((HEIGHT, WIDTH), (WIDTH, HEIGHT)):
            await page.send("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1, mobile=True)
            size = await page.wait_for("(c => c.width === %d && c.height === %d && [c.width, c.height])"
                                       "(document.getElementById('canvas'))" % (w, h), 10, "the canvas at %dx%d" % (w, h))
            f0 = (await state(page))["frames"]
            await wait_state(page, lambda s: s["frames"] > f0 + 10, 20, "frames at %dx%d" % (w, h))
            png = await page.screenshot()
            if w > h:
                with open(os.path.join(out, "web-landscape.png"), "wb") as f:
                    f.write(png)
            ok, detail = not_blank(png)
            check("at %dx%d the canvas fills the screen and shows the scene" % (w, h), ok,
                  "canvas %dx%d, %s" % (size[0], size[1], detail))

        # Progress: level 2 started from the address is saved and copied to IndexedDB.
        await page.send("Page.navigate", url=server.url + "?level=2")
        s = await wait_state(page, lambda s: s["scene"] == "level_2" and s["level"] == 2, 60, "level 2")
        stored = await page.wait_for("window.plowtownStorage.stored > 0 && !window.plowtownStorage.syncing", 10,
                                     "the record's copy to IndexedDB")
        check("the saved level is copied to IndexedDB", bool(stored))

        # Another tab in front hides this page: the game saves at once (it loses focus).
        other = await page.send("Target.createTarget", url="about:blank")
        s = await wait_state(page, lambda s: not s["focused"], 10, "the hidden page's focus loss")
        await page.wait_for("!window.plowtownStorage.syncing", 10, "the copy after hiding")
        await page.send("Target.closeTarget", targetId=other["targetId"])
        await page.send("Page.bringToFront")
        s = await wait_state(page, lambda s: s["focused"], 10, "the focus back")
        check("hiding the page saves and showing it resumes", True)

        await page.send("Page.navigate", url=server.url)
        s = await wait_state(page, lambda s: s["scene"].startswith("level_") and s["frames"] > 10, 60, "a level")
        check("after a reload the progress is kept", s["scene"] == "level_2" and s["level"] == 2,
              "scene %s, level %s" % (s["scene"], s["level"]))

        # A second tab waits, and says why, while the first plays.
        second = await page.send("Target.createTarget", url=server.url)
        tab = await open_page(browser, second["targetId"])
        pages.append(tab)
        text = await tab.wait_for("document.body && /another tab/.test(document.body.innerText) && "
                                  "document.body.innerText", 20, "the second tab's message")
        running = await tab.eval("typeof Module !== 'undefined' && !!Module.calledRun")
        check("a second tab is told and does not start", not running, " ".join(text.split())[:80])
        await page.send("Target.closeTarget", targetId=second["targetId"])

        # Esc opens the pause panel; its Quit (the lower button) ends the game and the page says so.
        for kind in ("keyDown", "keyUp"):
            await page.send("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape", windowsVirtualKeyCode=27)
        await tap(page, "QuitButton", "the pause panel's Quit")
        text = await page.wait_for("/has ended/.test(document.body.innerText) && document.body.innerText", 10,
                                   "the page's message after Quit")
        check("Quit on the pause panel ends the game and the page says so", True, " ".join(text.split())[:80])

        errors = [e for p in pages for e in p.errors]
        check("no console error", not errors, "; ".join(errors)[:2000])
    finally:
        for p in pages:
            await p.close()
        browser.close()
        server.close()


def node_checks(site):
    """The tutorial with seed 7 played by the automatic player under node, as pinned natively."""
    cmd = ["node", "--no-experimental-fetch", "plowtown.js", "--headless", "--autoplay", "--level", "1", "--seed", "7",
           "--stop-after-levels", "1", "--seconds", "600", "--data-dir", "/data", "--report", "/dev/stdout"]
    t0 = time.time()
    run = subprocess.run(cmd, cwd=site, capture_output=True, text=True, timeout=600)
    took = time.time() - t0
    if not check("node runs the tutorial headless", run.returncode == 0,
                 "exit %d in %.1f s %s" % (run.returncode, took, run.stderr[-500:] if run.returncode else "")):
        return
    report = json.loads(run.stdout[run.stdout.index("{"):])
    level = report["levels"][0]
    got = {"frames": report["frames"], "gameSeconds": level["gameSeconds"], "coinsEarned": level["coinsEarned"],
           "cars": level["rescues"]["cars"], "upgradesBought": level["upgradesBought"]}
    same = level["completed"] and all(abs(got[k] - v) <= 1e-6 for k, v in PINNED.items())
    check("node plays level 1 with seed 7 to the pinned figures", same, json.dumps(got))


def size_checks(site):
    """The page's files, raw and gzipped, against the budget for a phone's download."""
    total_raw = total_gz = 0
    parts = []
    for name in ("index.html", "plowtown.js", "plowtown.wasm", "plowtown.data"):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        gz = len(gzip.compress(data, 9))
        total_raw += len(data)
        total_gz += gz
        parts.append("%s %d/%d" % (name, len(data), gz))
    check("the page is at most %.1f MB gzipped" % (BUDGET / 1e6), total_gz <= BUDGET,
          "%d bytes raw, %d gzipped (%s)" % (total_raw, total_gz, ", ".join(parts)))


def main():
    site = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else site)
    os.makedirs(out, exist_ok=True)
    try:
        asyncio.run(asyncio.wait_for(browser_checks(site, out), 300))
    except Exception as e:
        check("the browser checks ran to the end", False, "".join(traceback.format_exception_only(type(e), e)).strip())
    node_checks(site)
    size_checks(site)
    failed = results.count(False)
    print("web: %d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
