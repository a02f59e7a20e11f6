#!/usr/bin/env python3
"""Takes the README's pictures of the menus, the in-game screens, the lobbies and
the trophy room again with the real program: each picture is a scene played by
an input script on a fresh copy of the sample tree (headless, a fixed seed and
frame step, -Render), its F10 screenshot copied to docs/screens/<name>.jpg. The
scenes are the ones the scenario tests play (tests/scenarios/,
tests/screens/MenuPagesProgramTest.cpp); the programs' logs tell when each step
may go on, never the clock. The scenes only a test can set up (the trophy
room's profile, the won hunt's host, a second hunting area, the timed screens'
middle frames) are taken by their test itself, run from its test program with
QR_PICTURES naming the folder it leaves its picture in.

    python3 tools/take_screen_pictures.py [--program build/release/quarrow]
        [--tests build/release/tests/scenarios_tests] [--out docs/screens]
        [--keep FOLDER] [--language NAME] [NAME...]

Without names every picture is taken; --list prints the names. --keep leaves
the programs' base folders (logs, every screenshot) below FOLDER; --language
runs the programs in another language (the README's pictures are English; the
tests' scenes are left out then).
"""
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE_TREE = os.path.join(ROOT, "Game")
# What a run of the game writes below Game/: never copied from the sample tree.
WRITTEN_BY_A_RUN = {"game.log", "profiles", "rec", "trophies", "screenshots"}
WAIT_LIMIT = 600.0  # seconds for any one log line


class Failure(Exception):
    pass


def copy_sample_tree(base):
    def ignore(folder, names):
        skipped = []
        for name in names:
            top = os.path.samefile(folder, SAMPLE_TREE) and name.lower() in WRITTEN_BY_A_RUN
            if top or name == "TreeDensity.dat":
                skipped.append(name)
        return skipped

    shutil.copytree(SAMPLE_TREE, os.path.join(base, "Game"), ignore=ignore)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def timed_script(lines):
    """An input script from (seconds, event) pairs in time order."""
    return "".join("%g %s\n" % (t, event) for t, event in sorted(lines, key=lambda l: l[0]))


# The player gets past the timed screens as the tests' player does
# (tests/support/TimedScreenSkips.h): Escape in the publisher's splash, the
# scene's script after it with its times moved by that moment, and Escape again
# once the closing screen shows and the cue is typed.
CLOSING_CUE = "~the closing screen shows~"
CLOSING_SCREEN = '[ui] opened timed screen "IDD_QR_CLOSING"'


def skipping_script(script, options):
    moment = 0.1
    for option in options:
        if option.lower().startswith("-framestep:") and float(option[11:] or 0) > 0:
            moment = float(option[11:])
    lines = ["%.9g press Escape" % moment]
    last = moment
    for line in (script or "").split("\n"):
        words = line.split(None, 1)
        if not words or words[0].startswith("#"):
            lines.append(line)
            continue
        last = max(last, float(words[0]) + moment)
        lines.append("%.9g %s" % (float(words[0]) + moment, words[1] if len(words) > 1 else ""))
    lines += ["%.9g wait %s" % (last, CLOSING_CUE), "%.9g press Escape" % (last + 0.1)]
    return "\n".join(lines) + "\n"


class Game:
    """The real program in a base folder of its own, headless, its console on a
    pipe and its debug lines in its log."""

    def __init__(self, program, keep, name, options, script=None, env=None):
        self.name = name
        self.base = os.path.join(keep, name) if keep else tempfile.mkdtemp(prefix="qr-pictures-")
        if keep:
            shutil.rmtree(self.base, ignore_errors=True)
            os.makedirs(self.base)
        self.keep = bool(keep)
        copy_sample_tree(self.base)
        self.screens = not any("-dedicated_server:true" in o.lower() for o in options)
        if self.screens:
            script = skipping_script(script, options)
        if script is not None:
            with open(os.path.join(self.base, "script.txt"), "w") as f:
                f.write(script)
            options = options + ["-InputScript:script.txt"]
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                    "SDL_AUDIODRIVER")}
        environment.update({"QR_HOSTS_ONLY": "1", "LP_NUM_THREADS": "2"})
        environment.update(env or {})
        self.process = subprocess.Popen(
            [program] + options + ["-TerminalInput:1", "-LogDebugs"], cwd=self.base,
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=environment, text=True)
        self.at = 0

    def lines(self):
        try:
            with open(os.path.join(self.base, "Game", "game.log"), errors="replace") as f:
                return f.read().split("\n")[:-1]
        except OSError:
            return []

    def wait(self, test, what):
        """Waits for the first log line from the last one found on that passes
        test; answers it."""
        deadline = time.monotonic() + WAIT_LIMIT
        while True:
            lines = self.lines()
            for i in range(self.at, len(lines)):
                if test(lines[i].rstrip("\r")):
                    self.at = i + 1
                    return lines[i]
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise Failure("%s: no line %s; its log ends with:\n%s" %
                              (self.name, what, "\n".join(lines[-15:])))
            time.sleep(0.05)

    def shows(self, *lines):
        for line in lines:
            self.wait(lambda l, line=line: l == line, '"%s"' % line)

    def shows_prefix(self, prefix):
        return self.wait(lambda l: l.startswith(prefix), '"%s..."' % prefix)

    def write(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def screenshot(self, n):
        self.shows('Screenshot "Screenshots\\QRWONE-%03d.jpg" saved.' % n)
        return os.path.join(self.base, "Screenshots", "QRWONE-%03d.jpg" % n)

    def quit(self):
        if self.process.poll() is None:
            try:
                self.write("/Quit")
                if self.screens:
                    self.wait(lambda l: l == CLOSING_SCREEN, "of the closing screen")
                    self.write(CLOSING_CUE)
                self.process.wait(timeout=60)
            except (OSError, subprocess.TimeoutExpired, Failure):
                self.process.kill()
                self.process.wait()
        if not self.keep:
            shutil.rmtree(self.base, ignore_errors=True)


class ScenarioTest:
    """A story of the scenario tests whose scene only the test can set up (a
    profile it writes, a host of its own in the test program), run with
    QR_PICTURES naming a folder: the test leaves its pictures there."""

    def __init__(self, keep, name):
        self.name = name
        self.folder = os.path.join(keep, name) if keep else tempfile.mkdtemp(prefix="qr-pictures-")
        if keep:
            shutil.rmtree(self.folder, ignore_errors=True)
            os.makedirs(self.folder)
        self.keep = bool(keep)

    def run(self, tests, test):
        name = self.name
        environment = dict(os.environ, QR_PICTURES=self.folder)
        try:
            run = subprocess.run([tests, "--gtest_filter=" + test], env=environment,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 timeout=WAIT_LIMIT)
        except (OSError, subprocess.TimeoutExpired) as e:
            raise Failure("%s: %s did not run: %s" % (name, test, e))
        if run.returncode != 0:
            raise Failure("%s: %s failed:\n%s" % (name, test, run.stdout[-3000:]))

    def picture(self, name):
        path = os.path.join(self.folder, name + ".jpg")
        if not os.path.exists(path):
            raise Failure("%s: the test left no %s.jpg" % (self.name, name))
        return path

    def quit(self):
        if not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)


SPLASH_CLOSED = '[ui] closed splash "IDC_SCREEN_QR_SPLASH"'
HIGH = ["-Seed:7", "-FrameStep:0.02", "-Cfg:High", "-Render"]


# ---- the scenes: each starts its programs with run() and answers
# {picture name: screenshot path}; the programs end once the pictures are copied.

def main_menu(run):
    """The main menu after the splash, with the hunter page it opens first."""
    g = run("main-menu", HIGH, "0 wait menu\n1.0 move 0 0\n1.1 press F10\n")
    g.shows(SPLASH_CLOSED)
    g.write("menu")
    return {"main-menu": g.screenshot(1)}


def message_box(run):
    """The box with the reason a connection nobody answers ended."""
    port = free_udp_port()
    g = run("message-box", HIGH,
            "0 wait menu\n0.1 move 0 0\n0.2 line /Connect 127.0.0.1:%d\n"
            "0.2 wait box\n0.6 press F10\n" % port)
    g.shows(SPLASH_CLOSED)
    g.write("menu")
    g.shows('[ui] opened message box "IDC_SCREEN_QR_MSGBOX"')
    g.write("box")
    return {"message-box": g.screenshot(1)}


def loading_screen(run):
    """A single hunt's game started from the console: F10 in the same input
    frame saves the first frame the loading screen draws over the menu."""
    g = run("loading-screen", HIGH, "0 wait go\n0 line /InitGame\n0 press F10\n")
    g.shows(SPLASH_CLOSED)
    g.write("/MatchSingle")
    g.shows(">>> Single-player match started.")
    g.write("go")
    return {"loading-screen": g.screenshot(1)}


def setup_pages(run):
    """The hunter page with a new name and skill points spent, the pointer on
    Hardiness's arrows; the equipment page after the scope was dragged onto its
    slot (SetupPagesScenarioTest's moves), the rifle in the preview."""
    hunter = [(0.2, "move 700 220"), (0.3, "press MOUSE_LEFT"), (0.4, "press END")]
    hunter += [(0.46 + 0.06 * i, "press BACKSPACE") for i in range(6)]
    hunter += [(0.9, "text Tess")]
    t = 1.1
    # Tracking three up, Stealth two, Weapons four: the up arrows' upper halves.
    for x, y, clicks in ((635, 633, 3), (635, 658, 2), (888, 683, 4)):
        hunter.append((t, "move %d %d" % (x, y)))
        for _ in range(clicks):
            t += 0.2
            hunter.append((t, "press MOUSE_LEFT"))
        t += 0.2
    hunter += [(t, "move 888 645"), (t + 0.5, "press F10"), (t + 0.7, "move 200 320"),
               (t + 0.8, "press MOUSE_LEFT")]
    equipment = [(0.3, "move 919 288"), (0.4, "press MOUSE_LEFT"), (0.5, "press MOUSE_LEFT"),
                 (0.8, "move 786 288"), (0.9, "press MOUSE_LEFT"), (1.0, "press MOUSE_LEFT"),
                 (1.3, "move 448 461"), (1.4, "press MOUSE_LEFT"), (1.7, "move 553 341"),
                 (1.8, "press MOUSE_LEFT"), (1.9, "press MOUSE_LEFT"), (2.2, "move 562 215"),
                 (2.3, "press MOUSE_LEFT"), (2.8, "move 553 341"), (2.9, "down MOUSE_LEFT"),
                 (3.0, "move 700 320"), (3.1, "move 919 288"), (3.3, "up MOUSE_LEFT"),
                 # The weapons tab again, on the rifle it showed last.
                 (3.6, "move 472 215"), (3.7, "press MOUSE_LEFT"), (4.0, "move 919 288"),
                 (4.4, "press F10")]
    script = "0 wait hunter\n" + timed_script(hunter)
    base = hunter[-1][0] + 0.1
    script += "%g wait equipment\n" % base
    script += timed_script([(base + s, e) for s, e in equipment])
    g = run("setup-pages", ["-Seed:36", "-FrameStep:0.02", "-Cfg:High", "-Render"], script)
    g.shows('[ui] opened page "IDC_SCREEN_QR_HUNTER"', SPLASH_CLOSED)
    g.write("hunter")
    pictures = {"setup-hunter-page": g.screenshot(1)}
    g.shows('[ui] opened page "IDC_SCREEN_QR_EQUIP"')
    g.write("equipment")
    pictures["setup-equipment-page"] = g.screenshot(2)
    return pictures


class MenuScript:
    """A script whose parts each wait for the word goN, 0.2 s between events."""

    def __init__(self):
        self.text, self.t, self.parts = "", 0.0, 0

    def part(self, events):
        self.parts += 1
        self.text += "%.2f wait go%d\n" % (self.t, self.parts)
        for event in events:
            self.t += 0.2
            self.text += "%.2f %s\n" % (self.t, event)
        return self


MEDIUM = ["-Seed:7", "-FrameStep:0.02", "-Cfg:Medium", "-Render"]


def join_page(run):
    """The join page at 800 x 600: a dedicated server on the local network whose
    game needs a password, the pointer on Join."""
    port = free_udp_port()
    server = run("join-server", ["-NetworkPort:%d" % port, "-Publish_in_Listwell:false",
                                 "-Dedicated_Server:TRUE", "-Password:secret",
                                 "-Server_Name:Oak_Ridge_Camp"])
    server.shows(">>> Multi-player match started - dedicated server.")
    script = MenuScript().part(["move 168 349", "down MOUSE_LEFT", "up MOUSE_LEFT"])
    script.part(["move 402 181", "down MOUSE_LEFT", "up MOUSE_LEFT"])
    script.part(["move 410 280", "press MOUSE_LEFT", "move 700 560", "press F10"])
    g = run("join-page", MEDIUM, script.text,
            env={"QR_LAN_SEARCH_TARGET": "127.0.0.1:%d" % port})
    g.shows(SPLASH_CLOSED)
    g.write("go1")
    g.shows('[ui] opened page "IDC_SCREEN_QR_JOIN"')
    g.write("go2")
    g.shows_prefix('>>> Found server: "Oak_Ridge_Camp"')
    g.write("go3")
    return {"join-page": g.screenshot(1)}


def settings_video_page(run):
    """The video settings page at 800 x 600."""
    script = MenuScript().part(["move 168 487", "down MOUSE_LEFT", "up MOUSE_LEFT"])
    script.part(["move 544 181", "down MOUSE_LEFT", "up MOUSE_LEFT", "move 800 600",
                 "press F10"])
    g = run("settings-video-page", MEDIUM, script.text)
    g.shows(SPLASH_CLOSED)
    g.write("go1")
    g.shows('[ui] opened page "IDC_SCREEN_QR_SETTINGS_CONTROLS"')
    g.write("go2")
    g.shows('[ui] opened page "IDC_SCREEN_QR_SETTINGS_VIDEO"')
    return {"settings-video-page": g.screenshot(1)}


def start_point(run):
    """The start point of a spectator at 1024 x 768: the marker in the map's
    lower-right quarter, the pointer on the button that enters the hunt."""
    g = run("ingame-start-point", ["-Seed:115", "-FrameStep:0.05", "-Cfg:High", "-Render"],
            "0 line /MatchSingle -Season:Rut\n0.51 line /InitGame\n0.6 line /Spectate\n"
            "2.0 move 675 540\n2.1 press MOUSE_LEFT\n2.3 move 605 712\n2.5 press F10\n")
    g.shows('[ui] opened start point "IDC_SCREEN_QR_INGAME_START_POINT"')
    return {"ingame-start-point": g.screenshot(1)}


def hosted_hunt(run):
    """A hosted hunt seen by its host at 1024 x 768: a client walks ahead for
    5 s; once the lines of his joining have faded the client chats from its
    console, the host chats with T and takes the picture, then opens the players
    list (F1) and takes another. The host's first screenshot only tells that
    his script waits for its word (a word typed before would be a chat line)."""
    port = free_udp_port()
    host = run("ingame-host",
               ["-NetworkPort:%d" % port, "-Publish_in_Listwell:false", "-Seed:115",
                "-FrameStep:0.02", "-Cfg:High", "-Render"],
               "0 wait entered\n0.01 down D\n1.21 up D\n7.0 press F10\n7.0 wait chat\n"
               "7.1 press T\n7.3 text morning, the bucks are by the creek\n7.6 press ENTER\n"
               "8.0 press F10\n8.2 press F1\n8.8 press F10\n")
    host.write("/MatchHost -Publish_in_Listwell:false\n/InitGame\n/EnterGame")
    host.shows(">>> Multi-player match started.", ">>> Entered the game.")
    client = run("ingame-client",
                 ["-Connect:127.0.0.1:%d" % port, "-Seed:7", "-FrameStep:0.02"],
                 "0 wait walk\n0.01 down W\n5.01 up W\n5.1 press F10\n")
    client.shows(">>> Connection established.")
    client.wait(lambda l: l.startswith("*** Getting tree density information"), "tree density")
    client.write("/EnterGame")
    client.shows(">>> Entered the game.")
    host.shows('>>> Player "Player(1)" has entered the game.')
    client.write("walk")
    host.write("entered")
    client.screenshot(1)
    host.screenshot(1)
    client.write("good morning, I am at the stand by the oak")
    host.shows("Player(1): good morning, I am at the stand by the oak")
    host.write("chat")
    return {"ingame-chat-name-tag": host.screenshot(2),
            "ingame-chat-players": host.screenshot(3)}


LOW = ["-Seed:7", "-FrameStep:0.02", "-Cfg:Low", "-Render"]
ONLINE_NOTICE_CLOSED = '[ui] closed notice "IDC_SCREEN_QR_ESRB_ONLINE_NOTICE"'


def host_lobby(run):
    """The host's lobby at 640 x 480 after a hunt with a client
    (LobbyScenarioTest's first story): both enter, the host finishes the game,
    each types a line into its lobby's chat and the host takes the picture."""
    port = free_udp_port()
    host = run("lobby-host", ["-NetworkPort:%d" % port, "-Publish_in_Listwell:false"] + LOW,
               "0 wait lobby\n0.5 text the lodge is warm\n0.7 press ENTER\n0.7 wait shot\n"
               "1.2 press F10\n")
    # The season named and kept for the next hunt: a match with random maps
    # draws the next hunt's level and season when a hunt ends, from the
    # generator every frame before drew from too.
    host.write("/MatchHost -Publish_in_Listwell:false -Season:Pre-Rut -Random_Maps:false\n"
               "/InitGame\n/EnterGame")
    host.shows(">>> Multi-player match started.", ">>> Game started.", ">>> Entered the game.")
    client = run("lobby-host-client", ["-Connect:127.0.0.1:%d" % port] + LOW,
                 "0 wait lobby\n0.5 text coming back in\n0.7 press ENTER\n")
    client.shows(">>> Connection established.", '*** Player "Player(1)" joined the match.')
    client.write("/EnterGame")
    client.shows(">>> Entered the game.")
    host.shows('>>> Player "Player(1)" has entered the game.')
    host.write("/FinishGame")
    host.shows(">>> Game finished.", '[ui] opened page "IDC_SCREEN_QR_HOSTCHATINFO"')
    client.shows('[ui] opened page "IDC_SCREEN_QR_CLIENTCHATINFO"')
    # The first lobby of a run shows the online notice over its title for four
    # seconds: the pictures are taken once it has gone.
    host.shows(ONLINE_NOTICE_CLOSED)
    host.write("lobby")
    client.shows("Player: the lodge is warm")
    client.write("lobby")
    host.shows("Player(1): coming back in")
    host.write("shot")
    return {"lobby": host.screenshot(1)}


def client_lobby(run):
    """The lobby of a client started with -Connect: at 640 x 480, before the
    host started the hunt (LobbyScenarioTest's second story): the host's chat
    line in its list, the indicator waiting for the server."""
    port = free_udp_port()
    host = run("lobby-client-host", ["-NetworkPort:%d" % port, "-Publish_in_Listwell:false",
                                     "-Seed:7", "-FrameStep:0.02", "-Cfg:Low"])
    host.write("/MatchHost -Publish_in_Listwell:false -Season:Rut")
    host.shows(">>> Multi-player match started.")
    client = run("lobby-client", ["-Connect:127.0.0.1:%d" % port] + LOW,
                 "0 wait shot\n0.3 press F10\n")
    client.shows(">>> Connection established.", '[ui] opened page "IDC_SCREEN_QR_CLIENTCHATINFO"')
    client.shows(ONLINE_NOTICE_CLOSED)  # the picture without the first lobby's notice
    host.shows('*** Player "Player(1)" joined the match.')
    host.write("welcome to the lodge")
    client.shows("Player: welcome to the lodge")
    client.write("shot")
    return {"lobby-client": client.screenshot(1)}


def results_lobby(run):
    """A client's lobby at 640 x 480 after the hunt it won: TrophyScenarioTest's
    story, whose host lays a dead non-typical buck beside the client's hunter."""
    test = run.test("lobby-results", "TrophyScenario.ATrophyOfTheClientsHunterReachesItsProfile")
    return {"lobby-results": test.picture("lobby-results")}


def trophy_room(run):
    """The trophy room at 640 x 480 at its first stand, a typical whitetail on
    it: TrophyRoomScenarioTest's first story, which writes the profile."""
    test = run.test("trophy-room",
                    "TrophyRoomScenario.TheRoomShowsBrowsesDeletesAndExportsTheProfilesTrophies")
    return {"trophy-room": test.picture("trophy-room")}


def timed_screens(run):
    """The start-up splashes and the closing screen at 1024 x 768 once faded in:
    the screens tests' frames (tests/screens/TimedScreensTest.cpp), which show
    them as start-up and exit do."""
    names = ["splash-publisher", "splash-developer", "closing-screen"]
    test = run.test("timed-screens", "Languages/TimedScreens.*/English", program="screens_tests")
    return {name: test.picture(name) for name in names}


def mouse_pages(run):
    """The location page at 1024 x 768 with a second hunting area's row
    clicked, the trophy room's delete box over its information panel, and the
    recorded hunts page with its third recording clicked:
    MenuMouseScenarioTest's stories, which make the area, the profile and the
    recordings."""
    location = run.test("location-page",
                        "MenuMouseScenario.TheLevelRowClickedIsTheLevelHunted")
    room = run.test("trophy-room-delete",
                    "MenuMouseScenario.TheTrophyRoomsDeleteBoxShowsBothButtonsOverThePanel")
    recorded = run.test("recorded-hunts", "MenuMouseScenario.TheRecordingDoubleClickedIsTheOnePlayed")
    return {"location-page": location.picture("location-page"),
            "trophy-room-delete": room.picture("trophy-room-delete"),
            "recorded-hunts": recorded.picture("recorded-hunts")}


def aimed_hunt_to_the_shot():
    """The aimed hunt of seed 115 up to the shot, as (seconds, event) pairs, read
    from its one copy, AimedHuntToTheShot in tests/scenarios/Scenario.h: the
    hunt's intro rides the hunter on his horse, who leaves him on foot by 8 s; he
    steps right, turns a little left, loads and raises the rifle, zooms the scope
    in."""
    with open(os.path.join(ROOT, "tests", "scenarios", "Scenario.h")) as f:
        text = f.read()
    start = text.find("AimedHuntToTheShot() {")
    body = text[start:text.find("}}", start) + 2] if start >= 0 else ""
    pairs = re.findall(r'\{([0-9.]+), "([^"]*)"\}', body)
    if not pairs:
        raise Failure("no AimedHuntToTheShot in tests/scenarios/Scenario.h")
    return [(float(t), event) for t, event in pairs]


AIMED_HUNT = aimed_hunt_to_the_shot()


def hunt_views(run):
    """The aimed hunt at 1024 x 768 (RenderScenarioTest's pictures): the start
    view, and the buck through the scope as he breathes out in the cold Rut
    morning (the cloud at his muzzle, about two seconds after the scope's last
    move)."""
    g = run("hunt-views", ["-Seed:115", "-FrameStep:0.02", "-Render"],
            timed_script(AIMED_HUNT + [(9.5, "press F10"), (15.21, "press F10")]))
    return {"hunt-start-view": g.screenshot(1), "hunt-scope-view": g.screenshot(2)}


def hunt_horse(run):
    """The aimed hunt's start at 1024 x 768: the hunter, just off his horse (she
    stands at his left shoulder), steps back and turns a little left to her."""
    g = run("hunt-horse", ["-Seed:115", "-FrameStep:0.02", "-Cfg:High", "-Render"],
            timed_script(AIMED_HUNT[:3] + [(8.6, "down S"), (10.4, "up S"), (10.6, "move 600 300"),
                                           (10.65, "move 510 300"), (11.2, "press F10")]))
    return {"hunt-horse": g.screenshot(1)}


def playback_behind(run):
    """The aimed hunt's ride-in recorded and played back at 1024 x 768
    (RecordingScenarioTest's story): the rider in the saddle, the intro's
    camera behind him; the playback's Behind view (key 2) once the hunter has
    got off, his horse standing at his left where she stood."""
    g = run("playback-behind", ["-Seed:115", "-FrameStep:0.02", "-Cfg:High", "-Render"],
            timed_script(AIMED_HUNT[:3] + [(1.02, "line /RecStart ride"), (2.5, "press F10"),
                                           (7.5, "line /RecStop"), (7.6, "line /MatchFinish"),
                                           (7.7, "line /Playback ride"), (8.5, "press 2"),
                                           (13, "press F10")]))
    ride_in = g.screenshot(1)
    g.shows('*** Started game playback from "Rec\\ride.rec".')
    return {"hunt-ride-in": ride_in, "playback-behind": g.screenshot(2)}
def windmill(run):
    """The aimed hunt's start at 1024 x 768 looking at the level's windmill
    (RenderScenarioTest's windmill story): the hunter steps back from his horse,
    turns left and looks up a little at the wheel of blades turning in the wind."""
    g = run("windmill", ["-Seed:115", "-FrameStep:0.02", "-Render"],
            timed_script(AIMED_HUNT[:3] + [(7.4, "down S"), (8.9, "up S"), (9.0, "down Left"),
                                           (9.0, "down PAGE_UP"), (9.25, "up PAGE_UP"),
                                           (10.26, "up Left"), (10.5, "press F10")]))
    return {"windmill": g.screenshot(1)}


def ride_in_atv(run):
    """The hunt's intro on the ATV at 640 x 480, the driver seated on it seen
    from his left: RidingScenarioTest's ride-in story, whose profile takes the
    ATV (its red paint) instead of the horse."""
    test = run.test("hunt-ride-in-atv", "RideInScenario.TheDriverSitsOnTheATVsSeat")
    return {"hunt-ride-in-atv": test.picture("hunt-ride-in-atv")}


def crossbow_aimed(run):
    """The crossbow raised to the eye at 640 x 480, loaded, its bolt on the rail:
    RenderScenarioTest's crossbow story, whose hunter carries the crossbow alone."""
    test = run.test("hunt-crossbow-aimed",
                    "RenderScenario.TheCrossbowIsRaisedToTheEyeAndItsBoltLeavesWithTheShot")
    return {"hunt-crossbow-aimed": test.picture("hunt-crossbow-aimed")}


def hunt_items(run):
    """The aimed hunt's start at 1024 x 768 with the small items in hand: the
    grunt call, then the GPS held up to read (keys 6 and 7, scan codes 0x07 and
    0x08, pick the sixth and seventh hand items)."""
    g = run("hunt-items", ["-Seed:115", "-FrameStep:0.02", "-Render"],
            timed_script(AIMED_HUNT[:7] + [(9.5, "press 0x07"), (11.3, "press F10"),
                                           (11.6, "press 0x08"), (13.4, "press Left_Ctrl"),
                                           (13.9, "press F10")]))
    return {"hunt-call-in-hand": g.screenshot(1), "hunt-gps-up": g.screenshot(2)}


def hud(run):
    """The HUD over the aimed hunt at 640 x 480 (HudScenarioTest's pictures):
    the rifle loaded, through the scope, the inventory open after the shot."""
    g = run("hud", ["-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-Render"],
            timed_script(AIMED_HUNT + [(11.41, "press F10"), (13.41, "press F10"),
                                       (13.51, "press Left_Ctrl"), (14.51, "press Space"),
                                       (15.51, "press Space"), (16.31, "press F10")]))
    return {"hud-rifle-ready": g.screenshot(1), "hud-scope-view": g.screenshot(2),
            "hud-inventory": g.screenshot(3)}


def hud_over_world(run):
    """The HUD over the aimed hunt at 1024 x 768 (HudOverWorldScenarioTest's
    pictures): the rifle loaded, the wind arrow lit in the wind's colour, the
    compass over the horizon; and a wildlife observation with its compass."""
    g = run("hud-wind-compass", ["-Seed:115", "-FrameStep:0.02", "-Cfg:High", "-Render"],
            timed_script(AIMED_HUNT + [(11.41, "press F10")]))
    pictures = {"hud-wind-compass": g.screenshot(1)}
    w = run("wildlife-compass", ["-Seed:7", "-FrameStep:0.02", "-Cfg:High", "-Render"],
            "0 line /WildlifeMode\n4.0 press F10\n")
    pictures["wildlife-compass"] = w.screenshot(1)
    return pictures


def equipment_crossbow(run):
    """The equipment page with the crossbow in the preview: the weapons tab
    opens on its last entry."""
    script = ("0 wait hunter\n0.2 move 200 320\n0.3 press MOUSE_LEFT\n0.4 wait equipment\n"
              "1.0 move 472 215\n1.4 press MOUSE_LEFT\n1.8 move 900 720\n3.0 press F10\n")
    g = run("setup-crossbow", ["-Seed:36", "-FrameStep:0.02", "-Cfg:High", "-Render"], script)
    g.shows('[ui] opened page "IDC_SCREEN_QR_HUNTER"', SPLASH_CLOSED)
    g.write("hunter")
    g.shows('[ui] opened page "IDC_SCREEN_QR_EQUIP"')
    g.write("equipment")
    return {"setup-equipment-crossbow": g.screenshot(1)}


def equipment_rides(run):
    """The equipment page's rides tab: the horse whole in the preview, turned
    side on."""
    script = ("0 wait hunter\n0.2 move 200 320\n0.3 press MOUSE_LEFT\n0.4 wait equipment\n"
              "1.0 move 830 215\n1.4 press MOUSE_LEFT\n1.8 move 900 720\n3.5 press F10\n")
    g = run("setup-rides", ["-Seed:36", "-FrameStep:0.02", "-Cfg:High", "-Render"], script)
    g.shows('[ui] opened page "IDC_SCREEN_QR_HUNTER"', SPLASH_CLOSED)
    g.write("hunter")
    g.shows('[ui] opened page "IDC_SCREEN_QR_EQUIP"')
    g.write("equipment")
    return {"setup-equipment-rides": g.screenshot(1)}


def trophy_room_after_hunt(run):
    """The trophy room opened from the menu after a hunt: HUNT, the start point
    taken, the hunt left by its exit box, then the trophy room's button; the
    room's walls and stands as on a fresh start."""
    script = ("6 move 215 207\n6.1 press MOUSE_LEFT\n12 press ENTER\n16 press ESCAPE\n"
              "18 press ESCAPE\n19 move 322 494\n19.1 press MOUSE_LEFT\n24 move 215 536\n"
              "24.1 press MOUSE_LEFT\n30 press F10\n")
    g = run("trophy-room-after-hunt", ["-Seed:5", "-FrameStep:0.02", "-Cfg:High", "-Render"],
            script)
    g.shows("*** Match ended: Finished by user.", '[ui] opened screen "IDC_SCREEN_QR_TROPHYROOM"')
    return {"trophy-room-after-hunt": g.screenshot(1)}


SCENES = [(timed_screens, ["splash-publisher", "splash-developer", "closing-screen"]),
          (main_menu, ["main-menu"]), (message_box, ["message-box"]),
          (loading_screen, ["loading-screen"]),
          (setup_pages, ["setup-hunter-page", "setup-equipment-page"]),
          (join_page, ["join-page"]), (settings_video_page, ["settings-video-page"]),
          (start_point, ["ingame-start-point"]),
          (hosted_hunt, ["ingame-chat-name-tag", "ingame-chat-players"]),
          (host_lobby, ["lobby"]), (client_lobby, ["lobby-client"]),
          (results_lobby, ["lobby-results"]), (trophy_room, ["trophy-room"]),
          (mouse_pages, ["location-page", "trophy-room-delete", "recorded-hunts"]),
          (hunt_views, ["hunt-start-view", "hunt-scope-view"]), (hunt_horse, ["hunt-horse"]),
          (playback_behind, ["hunt-ride-in", "playback-behind"]),
          (ride_in_atv, ["hunt-ride-in-atv"]), (crossbow_aimed, ["hunt-crossbow-aimed"]),
          (windmill, ["windmill"]), (hunt_items, ["hunt-call-in-hand", "hunt-gps-up"]),
          (hud, ["hud-rifle-ready", "hud-scope-view", "hud-inventory"]),
          (hud_over_world, ["hud-wind-compass", "wildlife-compass"]),
          (equipment_crossbow, ["setup-equipment-crossbow"]),
          (equipment_rides, ["setup-equipment-rides"]),
          (trophy_room_after_hunt, ["trophy-room-after-hunt"])]
# The scenes a scenario test sets up (run.test); the others start programs (run).
TEST_SCENES = {timed_screens, results_lobby, trophy_room, mouse_pages, ride_in_atv, crossbow_aimed}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "release", "quarrow"))
    parser.add_argument("--tests", help="the scenario tests' program (by default "
                        "tests/scenarios_tests beside the game's)")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "screens"))
    parser.add_argument("--keep", help="leave the base folders below this folder")
    parser.add_argument("--language", help="the programs' language (-Language:)")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    if args.list:
        for _, names in SCENES:
            print("\n".join(names))
        return 0
    unknown = set(args.names) - {n for _, names in SCENES for n in names}
    if unknown:
        parser.error("no picture " + ", ".join(sorted(unknown)))
    program = os.path.abspath(args.program)
    tests = os.path.abspath(args.tests or os.path.join(os.path.dirname(program), "tests",
                                                        "scenarios_tests"))
    keep = os.path.abspath(args.keep) if args.keep else None
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    for scene, names in SCENES:
        if args.names and not set(names) & set(args.names):
            continue
        if args.language and scene in TEST_SCENES:
            print("%s: a test's scene, taken in English only" % ", ".join(names), file=sys.stderr)
            continue
        games = []

        def run(name, options, script=None, env=None):
            if args.language:
                options = options + ["-Language:" + args.language]
            games.append(Game(program, keep, name, options, script, env))
            return games[-1]

        def test(name, story, program=None):
            games.append(ScenarioTest(keep, name))
            games[-1].run(os.path.join(os.path.dirname(tests), program) if program else tests,
                          story)
            return games[-1]

        run.test = test

        try:
            for name, shot in scene(run).items():
                if not args.names or name in args.names:
                    shutil.copyfile(shot, os.path.join(args.out, name + ".jpg"))
                    print("%s.jpg" % name)
        except Failure as e:
            print(e, file=sys.stderr)
            failed += 1
        finally:
            for g in reversed(games):
                g.quit()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
