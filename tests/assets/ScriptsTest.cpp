/*
 * Runs the macsay and SetVolume scripts against fake audio tools and checks exit status, output
 * and the exact arguments those tools received. Each case gets a fresh ScriptSandbox, so logs and
 * files from one cannot affect the next. The helpers first install a speaker, players or volume
 * controls with chosen exit statuses, then the script runs, and only then are the logs, the
 * working folder and the temporary folder examined. Tools a case does not install are simply
 * missing from the script's PATH, which is how an absent program is simulated.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <utility>
#include <vector>

#include "ScriptSandbox.h"

namespace {

const QString kMacsay = ASSETS_DIR "/scripts/macsay.scpt";
const QString kSetVolume = ASSETS_DIR "/scripts/SetVolume";

// Text that would leave files behind if any shell ever ran it as code.
const QString kHostileText = "-v hello; touch X $(touch Y) `touch Z` \"quoted\" 'single' *";
// These must match the names the hostile text and the bad volume levels try to touch. They would
// appear in the working folder, where the script runs.
const QStringList kTouchedFiles{"X", "Y", "Z"};

using Tools = std::vector<std::pair<QString, int>>;  // fake tool and the status it exits with

// Builds a fake espeak-ng that answers the two voice listings and exits, and lets other calls fall
// through to rendering. Without listsVoices the listings hold just their header, so no voice can
// be found in them.
QString speakerBody(bool listsVoices, bool writesAudio) {
    const QString header =
        "Pty Language       Age/Gender VoiceName          File                 Other Languages";
    QString body = "case $1 in\n--voices) printf '%s\\n' '" + header + "'";
    // Added as a second argument to printf, which repeats its format and so prints the voice on a
    // line of its own.
    if (listsVoices)
        body += " ' 2  en-us           --/M      English_(America)  gmw/en-US            (en 3)'";
    body += "; exit 0 ;;\n--voices=variant) printf '%s\\n' '" + header + "'";
    if (listsVoices) body += " ' 5  variant         --/M      grandpa            !v/grandpa'";
    body += "; exit 0 ;;\nesac\n";
    // Shifts through the arguments and writes to whatever follows -w. Stopping at one remaining
    // argument means "$2" exists whenever it is used.
    if (writesAudio)
        body += "while [ $# -gt 1 ]; do [ \"$1\" = -w ] && printf 'RIFF fake speech' > \"$2\"; shift; done\n";
    return body + "exit 0";
}

// A player that fails unless handed a file with sound in it.
QString playerBody(int status) {
    // The loop leaves the last argument in $last, taken to be the sound file. A missing or empty
    // file gives status 3 even if the requested status is 0, so a player cannot succeed without
    // rendered speech.
    return QString("for arg in \"$@\"; do last=$arg; done\n[ -s \"$last\" ] || exit 3\nexit %1").arg(status);
}

void addBasics(ScriptSandbox& sandbox) {
    sandbox.linkSystemTool("mktemp");
    sandbox.linkSystemTool("rm");
    // Without a touch that works, injected commands would fail for want of the program and the
    // check for touched files would prove nothing.
    sandbox.addTool("touch", "for f in \"$@\"; do : > \"$f\"; done");
}

void addSpeaker(ScriptSandbox& sandbox, bool listsVoices = true, bool writesAudio = true) {
    addBasics(sandbox);
    sandbox.addTool("espeak-ng", speakerBody(listsVoices, writesAudio));
}

void addPlayers(ScriptSandbox& sandbox, const Tools& players) {
    for (const auto& [name, status] : players) sandbox.addTool(name, playerBody(status));
}

void addTools(ScriptSandbox& sandbox, const Tools& tools) {
    // Unlike the players, these look at no file and just exit with the given status.
    for (const auto& [name, status] : tools) sandbox.addTool(name, QString("exit %1").arg(status));
}

// The call that renders speech, as opposed to the ones listing voices.
QStringList renderCall(const ScriptSandbox& sandbox) {
    // Gives an empty list if no call had -w, and valueAfter() then finds nothing in it.
    for (const QStringList& call : sandbox.calls("espeak-ng"))
        if (call.contains("-w")) return call;
    return {};
}

QString valueAfter(const QStringList& call, const QString& option) {
    const qsizetype at = call.indexOf(option);
    // An option that is absent, or last with no value behind it, yields an empty string instead of
    // an index past the end.
    return at >= 0 && at + 1 < call.size() ? call[at + 1] : QString();
}

void expectSilentSuccess(const ScriptSandbox::Result& result) {
    EXPECT_EQ(result.exitCode, 0) << result.errorLines.join('\n').toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    EXPECT_TRUE(result.errorLines.isEmpty()) << result.errorLines.join('\n').toStdString();
}

void expectNothingTouched(const ScriptSandbox& sandbox) {
    for (const QString& name : kTouchedFiles)
        EXPECT_FALSE(QFile::exists(sandbox.workFile(name))) << "ran " << name.toStdString();
}

}  // namespace

TEST(Scripts, FailuresPrintOneLineAndExitNonZero) {
    struct Case {
        const char* what;
        QString script;
        QStringList args;
        // A plain function pointer, so the setup lambdas below cannot capture anything and work
        // only on the sandbox they are handed.
        void (*setup)(ScriptSandbox&);
    };
    const Case cases[] = {
        {"macsay, empty PATH", kMacsay, {"hello", "Albert"}, [](ScriptSandbox&) {}},
        {"SetVolume, empty PATH", kSetVolume, {"5"}, [](ScriptSandbox&) {}},
        {"macsay, no player", kMacsay, {"hello", "Albert"}, [](ScriptSandbox& s) { addSpeaker(s); }},
        {"macsay, every player fails",
         kMacsay,
         {"hello", "Albert"},
         [](ScriptSandbox& s) {
             addSpeaker(s);
             addPlayers(s, {{"pw-play", 1}, {"paplay", 1}, {"aplay", 1}});
         }},
        {"macsay, espeak-ng renders nothing",
         kMacsay,
         {"hello"},
         [](ScriptSandbox& s) {
             // Here espeak-ng reports success but writes no sound, so its exit status alone cannot
             // reveal the failure.
             addSpeaker(s, true, false);
             addPlayers(s, {{"pw-play", 0}});
         }},
        {"SetVolume, every control fails",
         kSetVolume,
         {"5"},
         [](ScriptSandbox& s) {
             addTools(s, {{"wpctl", 1}, {"pactl", 1}, {"amixer", 1}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptSandbox sandbox;
        // Has to come before run(), since the script finds only the tools already in the folder.
        c.setup(sandbox);
        const ScriptSandbox::Result result = sandbox.run(c.script, c.args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.errorLines.size(), 1) << result.errorLines.join('\n').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(sandbox.leftInTemp().isEmpty()) << "temporary files left behind";
    }
}

TEST(Scripts, SetVolumeRejectsAnythingButALevelFrom0To7) {
    // "07" and " 3" would pass as numbers in range, so the level has to be checked as text. The
    // last two rows test the argument count: one too many, and none.
    const QStringList cases[] = {{"8"},   {"-1"}, {"2; touch X"}, {"$(touch Y)"}, {"`touch Z`"},
                                 {"3.5"}, {""},   {"07"},         {" 3"},         {"3", "4"},
                                 {}};
    for (const QStringList& args : cases) {
        SCOPED_TRACE(("[" + args.join("] [") + "]").toStdString());
        ScriptSandbox sandbox;
        addBasics(sandbox);
        // A control that would work is installed, so its empty log shows that the script refused
        // the level before trying to set anything.
        addTools(sandbox, {{"wpctl", 0}});
        const ScriptSandbox::Result result = sandbox.run(kSetVolume, args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.errorLines.size(), 1);
        EXPECT_TRUE(sandbox.calls("wpctl").empty());
        expectNothingTouched(sandbox);
    }
}

TEST(Scripts, SetVolumeSetsSeventhsThroughTheFirstControlThatWorks) {
    struct Case {
        Tools tools;
        QString level;
        QString used;
        QStringList expected;
    };
    // The percentage is level * 100 / 7 rounded to nearest: 3 gives 42.86 and so 43%, where
    // cutting off would give 42%, and 4 gives 57.14 and so 57%. The row with a failing wpctl
    // expects the script to move on to pactl.
    const Case cases[] = {
        {{{"wpctl", 0}}, "7", "wpctl", {"set-volume", "@DEFAULT_AUDIO_SINK@", "100%"}},
        {{{"wpctl", 0}}, "0", "wpctl", {"set-volume", "@DEFAULT_AUDIO_SINK@", "0%"}},
        {{{"wpctl", 0}}, "3", "wpctl", {"set-volume", "@DEFAULT_AUDIO_SINK@", "43%"}},
        {{{"wpctl", 1}, {"pactl", 0}}, "7", "pactl", {"set-sink-volume", "@DEFAULT_SINK@", "100%"}},
        {{{"amixer", 0}}, "4", "amixer", {"-q", "sset", "Master", "57%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.used + " " + c.level).toStdString());
        ScriptSandbox sandbox;
        addTools(sandbox, c.tools);
        expectSilentSuccess(sandbox.run(kSetVolume, {c.level}));
        // Asserted, not just expected, because front() on an empty list is undefined.
        ASSERT_EQ(sandbox.calls(c.used).size(), 1u);
        EXPECT_EQ(sandbox.calls(c.used).front(), c.expected);
    }
}

TEST(Scripts, MacsayPassesTheTextAsOneArgumentAndNeverRunsIt) {
    ScriptSandbox sandbox;
    addSpeaker(sandbox);
    addPlayers(sandbox, {{"pw-play", 0}});
    expectSilentSuccess(sandbox.run(kMacsay, {kHostileText, "Albert"}));
    const QStringList call = renderCall(sandbox);
    // Guards the mid() below, which counts back two places from the end.
    ASSERT_GE(call.size(), 2);
    // The text starts with -v, so it must come after "--", which ends the options; otherwise it
    // could be read as a choice of voice.
    EXPECT_EQ(call.mid(call.size() - 2), QStringList({"--", kHostileText}));
    expectNothingTouched(sandbox);
    ASSERT_EQ(sandbox.calls("pw-play").size(), 1u);
    // Ties the two tools together: the player's sole argument is the very file espeak-ng was told
    // to write.
    EXPECT_EQ(sandbox.calls("pw-play").front(), QStringList{valueAfter(call, "-w")});
    EXPECT_TRUE(sandbox.leftInTemp().isEmpty()) << "the rendered speech was not removed";
}

TEST(Scripts, MacsayUsesAMappedVoiceOnlyWhenEspeakListsIt) {
    struct Case {
        QString voice;
        bool listed;
        QString expected;  // -v value, empty for espeak-ng's default
    };
    // The first row needs both listings, en-us from one and the grandpa variant from the other.
    // The second has a known name but no listed voice, and the third a name without a mapping
    // although voices are listed.
    const Case cases[] = {
        {"Albert", true, "en-us+grandpa"},
        {"Albert", false, ""},
        {"Nobody", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.voice + (c.listed ? " listed" : " not listed")).toStdString());
        ScriptSandbox sandbox;
        addSpeaker(sandbox, c.listed);
        addPlayers(sandbox, {{"pw-play", 0}});
        expectSilentSuccess(sandbox.run(kMacsay, {"hello", c.voice}));
        EXPECT_EQ(valueAfter(renderCall(sandbox), "-v"), c.expected);
    }
}

TEST(Scripts, MacsayPlaysWithTheFirstPlayerThatWorks) {
    struct Case {
        Tools players;
        QString used;
    };
    // The second row has a player that fails, while in the third paplay is not installed at all,
    // so the script must get past both kinds of trouble.
    const Case cases[] = {
        {{{"pw-play", 0}, {"paplay", 0}, {"aplay", 0}}, "pw-play"},
        {{{"pw-play", 1}, {"paplay", 0}, {"aplay", 0}}, "paplay"},
        {{{"pw-play", 1}, {"aplay", 0}}, "aplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used.toStdString());
        ScriptSandbox sandbox;
        addSpeaker(sandbox);
        addPlayers(sandbox, c.players);
        expectSilentSuccess(sandbox.run(kMacsay, {"hello", "Albert"}));
        EXPECT_EQ(sandbox.calls(c.used).size(), 1u);
        for (const auto& [name, status] : c.players) {
            // Players with a failing status may have been tried on the way, so only working ones
            // that were not needed must have an empty log.
            if (status == 0 && name != c.used) {
                EXPECT_TRUE(sandbox.calls(name).empty()) << name.toStdString();
            }
        }
    }
}
