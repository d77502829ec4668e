// Discs, BIOS, first setup, accessories and the game password on the model,
// with made-up disc sets and hooks of the test's own.
#include "launcher/model/launcher_model_content.h"

#include <chrono>
#include <thread>

#include "model_test_support.h"

namespace {

using modeltest::ModelTest;
namespace fs = std::filesystem;

// Answers the four content hooks return. Each test sets a field before or after init to steer the
// model, and the default of 1 on every field lets each check pass.
struct Hooks {
  int bios_usable = 1;
  int disc_accepted = 1;
  int toolchain = 1;
  int project = 1;
};

// Each hook casts the user pointer back to Hooks and returns the matching field. The path argument
// is ignored, so every disc or BIOS file gets the same answer.
int32_t bios_usable(void* u, const char*) { return static_cast<Hooks*>(u)->bios_usable; }
int32_t disc_accepted(void* u, const char*) { return static_cast<Hooks*>(u)->disc_accepted; }
int32_t toolchain_state(void* u) { return static_cast<Hooks*>(u)->toolchain; }
int32_t project_available(void* u) { return static_cast<Hooks*>(u)->project; }

// BIOS prepare hook used by the regeneration test. It reports progress 0.5 through the callback,
// copies the user string (an output path) into output, bounded to 512 bytes, writes a 512 KiB file
// of 'b' there and returns 1 for success.
int32_t make_bios(void* user, const char*, int32_t, char* output, char*, RecompLauncherCProgress progress, void* job) {
  progress(job, 0.5f, "half");
  std::snprintf(output, 512, "%s", static_cast<const char*>(user));
  lngtest::write_file(output, std::string(512 * 1024, 'b'));
  return 1;
}

// Member order matters: hooks takes &state, so state is declared first. disc_paths is built from
// the base fixture's cwd, which is constructed before these members. config stays zeroed until
// open_psx or the test fills it.
class MediaTest : public ModelTest {
 protected:
  Hooks state;
  // Filled positionally: state as the user pointer, then the bios, disc, toolchain and project
  // hooks in that order.
  RecompLauncherCContentHooks hooks{&state, bios_usable, disc_accepted, toolchain_state, project_available};
  RecompLauncherCConfig config{};
  // The disc entries hold c_str() pointers into disc_paths, so both arrays live together for the
  // whole test.
  RecompLauncherCDisc discs[3]{};
  // Only the first path ends up on disk. The second sits under an "old" folder and the third under
  // "missing", so autofill has to find substitutes next to disc 1 in cwd.
  std::string disc_paths[3] = {(cwd / "Quest (Disc 1).cue").string(), (cwd / "old" / "Quest (Disc 2).cue").string(),
                               (cwd / "missing" / "three.cue").string()};
  std::unique_ptr<LauncherModel> m = new_model();

  // A PlayStation set of three discs; only the first is on disk.
  void open_psx(bool bios) {
    // Only disc 1 exists, so a fresh set has one ready disc out of three.
    lngtest::write_file(disc_paths[0], "FILE one");
    // Disc 1 has no label, so the model makes "Disc 1" itself. Disc 2 carries the label "Second
    // disc". Disc 3 carries "three.cue" in its last field, the name autofill looks for.
    discs[0] = {disc_paths[0].c_str(), 0, nullptr, nullptr};
    discs[1] = {disc_paths[1].c_str(), 0, "Second disc", nullptr};
    discs[2] = {disc_paths[2].c_str(), 0, nullptr, "three.cue"};
    // This system name selects the PlayStation profile, which uses discs and has a BIOS.
    config.system_name = "PLAYSTATION";
    config.players = 2;
    config.discs = discs;
    config.disc_count = 3;
    config.content_hooks = &hooks;
    config.requires_bios = bios;
    config.bios_name = "SCPH-1001";
    launcher_model_init(m.get(), nullptr, &config, nullptr);
  }
};

// A DS configuration has no discs, BIOS, paks or solar. Every content setter is called anyway, and
// the settings must stay byte-for-byte identical with no confirmation flag raised. netplay_disc_ok
// is 1 here because there is no disc to check.
TEST_F(MediaTest, DsConfigurationOffersNoneOfTheContentFeatures) {
  RecompLauncherCConfig ds = ds_config();
  launcher_model_init(m.get(), nullptr, &ds, nullptr);
  const RecompLauncherCSettings before = m->settings;
  EXPECT_EQ(launcher_model_disc_count(m.get()), 0);
  EXPECT_EQ(launcher_model_disc_selected(m.get()), -1);
  EXPECT_EQ(launcher_model_bios_applies(m.get()), 0);
  EXPECT_EQ(launcher_model_bios_blocks_play(m.get()), 0);
  EXPECT_EQ(launcher_model_bios_prepare_available(m.get()), 0);
  EXPECT_EQ(launcher_model_pak_ports(m.get()), 0);
  EXPECT_EQ(launcher_model_solar_available(m.get()), 0);
  EXPECT_EQ(launcher_model_netplay_disc_ok(m.get()), 1);
  launcher_model_set_disc_path(m.get(), 0, "x.cue");
  launcher_model_select_disc(m.get(), 1);
  launcher_model_set_bios_path(m.get(), "bios.bin");
  launcher_model_request_bios_path(m.get(), "bios.bin");
  launcher_model_toggle_multitap(m.get());
  launcher_model_toggle_multitap_analog(m.get());
  launcher_model_toggle_tpak(m.get(), 0);
  launcher_model_set_tpak_rom(m.get(), 0, "a.gb");
  launcher_model_set_solar_zip(m.get(), "12345");
  launcher_model_set_solar_manual_step(m.get(), 4);
  launcher_model_toggle_hdpack(m.get());
  launcher_model_toggle_zapper_mouse(m.get());
  launcher_model_toggle_virtual_stylus(m.get());
  launcher_model_skip_msu1_patch(m.get());
  launcher_model_request_pgo_optimize(m.get());
  // A well-formed password is still refused when the configuration has no password save.
  EXPECT_EQ(launcher_model_password_commit(m.get(), "1234-5678-9012"), 0);
  EXPECT_EQ(std::memcmp(&before, &m->settings, sizeof before), 0);
  EXPECT_FALSE(m->content.bios_confirm_pending);
  EXPECT_FALSE(m->content.pgo_confirm_pending);
  EXPECT_FALSE(m->content.password_present);
}

// Disc selection drives rom_path. The set can launch only when all three discs are found. Autofill
// fills the empty slots from files next to the found disc.
TEST_F(MediaTest, DiscSetStartsOnTheFirstDiscAndFindsItsSiblings) {
  open_psx(false);
  ASSERT_EQ(launcher_model_disc_count(m.get()), 3);
  EXPECT_STREQ(m->rom_path, disc_paths[0].c_str());
  EXPECT_STREQ(launcher_model_disc_label(m.get(), 0), "Disc 1");
  EXPECT_STREQ(launcher_model_disc_label(m.get(), 1), "Second disc");
  // Only disc 1 was written, so one of three is ready, and both launch and netplay stay blocked.
  EXPECT_EQ(launcher_model_discs_ready_count(m.get()), 1);
  EXPECT_FALSE(launcher_model_can_launch(m.get())) << "two discs of the set are missing";
  EXPECT_EQ(launcher_model_netplay_disc_ok(m.get()), 0);

  // Disc 2 by its number in the found disc's name, disc 3 by its suggested name.
  const std::string two = (cwd / "Quest (Disc 2).cue").string();
  // Disc 2 is written beside disc 1, not at its configured "old" path. Autofill finds it by
  // swapping the disc number in "Quest (Disc 1).cue".
  lngtest::write_file(two, "FILE two");
  lngtest::write_file((cwd / "three.cue").string(), "FILE three");
  // The return value counts the slots filled: disc 2 by number, disc 3 by its suggested name.
  EXPECT_EQ(launcher_model_autofill_sibling_discs(m.get()), 2);
  EXPECT_STREQ(launcher_model_disc_path(m.get(), 1), two.c_str());
  // The expected path is built as cwd / "three.cue" through utf8, so the model's
  // directory-plus-name result is compared in the same form.
  EXPECT_STREQ(launcher_model_disc_path(m.get(), 2), lngtest::utf8(cwd / "three.cue").c_str());
  EXPECT_TRUE(launcher_model_can_launch(m.get()));

  // Selecting index 2 moves rom_path to that disc. commit then writes the selection and the
  // autofilled paths into the settings record.
  launcher_model_select_disc(m.get(), 2);
  EXPECT_EQ(launcher_model_disc_selected(m.get()), 2);
  EXPECT_STREQ(m->rom_path, lngtest::utf8(cwd / "three.cue").c_str());
  RecompLauncherCSettings out{};
  launcher_model_commit(m.get(), &out);
  EXPECT_EQ(out.disc_selected, 2);
  EXPECT_STREQ(out.disc_paths[1], two.c_str());
}

// A path with a line break, or one of 600 characters, is refused with 0 and the old path is kept.
// An index of 7, outside the three slots, is refused too.
TEST_F(MediaTest, DiscPathsThatWouldBreakFilesAreRefused) {
  open_psx(false);
  EXPECT_EQ(launcher_model_set_disc_path(m.get(), 1, "a\nb.cue"), 0);
  EXPECT_EQ(launcher_model_set_disc_path(m.get(), 1, std::string(600, 'x').c_str()), 0);
  EXPECT_STREQ(launcher_model_disc_path(m.get(), 1), disc_paths[1].c_str());
  EXPECT_EQ(launcher_model_set_disc_path(m.get(), 7, "x.cue"), 0);
}

// With the disc hook rejecting every image, a full set still cannot launch or finish setup, and
// the regeneration blocker names the rejection.
TEST_F(MediaTest, RejectedDiscIsNeverLaunchable) {
  state.disc_accepted = 0;
  open_psx(false);
  lngtest::write_file(disc_paths[1], "x");
  lngtest::write_file((cwd / "three.cue").string(), "x");
  launcher_model_autofill_sibling_discs(m.get());
  EXPECT_FALSE(launcher_model_can_launch(m.get()));
  EXPECT_EQ(launcher_model_can_finish_setup(m.get()), 0);
  EXPECT_STREQ(launcher_model_setup_bios_regen_blocker(m.get()), "Disc image not accepted");
}

// With requires_bios set and no BIOS path, play is blocked. A BIOS request goes through the usable
// hook, then a confirm step, and only accept records it.
TEST_F(MediaTest, BiosIsAskedForConfirmedAndThenUnblocksPlay) {
  open_psx(true);
  lngtest::write_file(disc_paths[1], "x");
  lngtest::write_file((cwd / "three.cue").string(), "x");
  launcher_model_autofill_sibling_discs(m.get());
  EXPECT_EQ(launcher_model_bios_missing(m.get()), 1);
  EXPECT_EQ(launcher_model_bios_blocks_play(m.get()), 1);
  EXPECT_FALSE(launcher_model_can_launch(m.get()));

  const std::string bios = (cwd / "scph1001.bin").string();
  lngtest::write_file(bios, std::string(512 * 1024, 'b'));
  // When the hook says the file is unusable, the request only sets the status text and never
  // raises a confirmation.
  state.bios_usable = 0;
  launcher_model_request_bios_path(m.get(), bios.c_str());
  EXPECT_STREQ(m->status_text, "That file is not a usable BIOS.");
  EXPECT_FALSE(m->content.bios_confirm_pending);

  state.bios_usable = 1;
  launcher_model_request_bios_path(m.get(), bios.c_str());
  // Cancel drops the pending request and the BIOS stays missing. A second request followed by
  // accept records the path and unblocks launch.
  ASSERT_TRUE(m->content.bios_confirm_pending);
  launcher_model_bios_confirm_cancel(m.get());
  EXPECT_EQ(launcher_model_bios_missing(m.get()), 1);
  launcher_model_request_bios_path(m.get(), bios.c_str());
  launcher_model_bios_confirm_accept(m.get());
  EXPECT_EQ(launcher_model_bios_missing(m.get()), 0);
  EXPECT_TRUE(launcher_model_can_launch(m.get()));

  // A BIOS that disappears is missing again after a refresh.
  fs::remove(bios);
  // Refresh re-checks the stored path on disk, so the deleted file reads as LAUNCHER_BIOS_MISSING.
  launcher_model_refresh_bios_status(m.get());
  EXPECT_EQ(m->content.bios_status, LAUNCHER_BIOS_MISSING);
}

// OpenBIOS is refused while config.offer_openbios is 0. After re-init with it set, choosing it
// closes the play prompt and stops the BIOS from blocking play.
TEST_F(MediaTest, OpenBiosStandsInOnlyWhenOffered) {
  open_psx(true);
  launcher_model_bios_play_prompt(m.get());
  EXPECT_TRUE(m->content.bios_play_prompt);
  launcher_model_bios_play_use_openbios(m.get());
  EXPECT_EQ(launcher_model_bios_blocks_play(m.get()), 1) << "not offered by this configuration";
  config.offer_openbios = 1;
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  launcher_model_bios_play_prompt(m.get());
  launcher_model_bios_play_use_openbios(m.get());
  EXPECT_FALSE(m->content.bios_play_prompt);
  EXPECT_EQ(launcher_model_bios_blocks_play(m.get()), 0);
}

// Each case re-inits the model. A missing prepare hook and a project hook returning 0 give the
// same message, missing discs give the locate message, and a complete set gives nullptr.
TEST_F(MediaTest, BiosRegenerationSaysWhatBlocksIt) {
  std::string out = (cwd / "generated.bin").string();
  RecompLauncherCPrepareHooks prep{};
  // make_bios copies this string as its output path, so out must outlive the job started after the
  // loop.
  prep.user = out.data();
  // hook: whether bios_prepare is set. project: the project hook's answer. all_discs: whether
  // discs 2 and 3 are put on disk and autofilled.
  struct Case {
    bool hook;
    int project;
    bool all_discs;
    const char* blocker;
  } cases[] = {
      {false, 1, true, "Generate is unavailable (project/SDK not found)"},
      {true, 0, true, "Generate is unavailable (project/SDK not found)"},
      {true, 1, false, "Locate every disc of the set first"},
      {true, 1, true, nullptr},
  };
  for (const Case& c : cases) {
    // config keeps pointing at prep, so the hook chosen for this case is what open_psx's init
    // sees.
    prep.bios_prepare = c.hook ? make_bios : nullptr;
    config.prepare_hooks = &prep;
    state.project = c.project;
    // The error_code overload of remove keeps a missing file from throwing when a case removes
    // files that were never written.
    std::error_code ec;
    if (c.all_discs) {
      lngtest::write_file(disc_paths[1], "x");
      lngtest::write_file((cwd / "three.cue").string(), "x");
    } else {
      fs::remove(disc_paths[1], ec);
      fs::remove(cwd / "three.cue", ec);
    }
    open_psx(true);
    // Autofill runs only when the files exist. Otherwise slots 2 and 3 keep paths that are not on
    // disk.
    if (c.all_discs) launcher_model_autofill_sibling_discs(m.get());
    const char* got = launcher_model_setup_bios_regen_blocker(m.get());
    // On failure the unexpected blocker text is streamed, so the message shows what blocked.
    if (c.blocker == nullptr) EXPECT_EQ(got, nullptr) << got;
    else EXPECT_STREQ(got, c.blocker);
    // needs_bios_regen follows only the hook's presence. It is 1 even when the project is
    // unavailable or discs are missing.
    EXPECT_EQ(launcher_model_setup_needs_bios_regen(m.get()), c.hook ? 1 : 0);
  }
  // The last case can generate: the compiled BIOS becomes the one in use.
  ASSERT_EQ(launcher_model_setup_start_bios_regen(m.get()), 1);
  // The model still holds the last case, where nothing blocks. While the started job runs, the
  // blocker reports the busy job instead.
  EXPECT_STREQ(launcher_model_setup_bios_regen_blocker(m.get()), "Wait for the current job to finish");
  // Polling is what finishes the job and sets the status text. The short sleep lets the job
  // progress between polls.
  while (m->prep_busy) {
    launcher_model_poll_prepare_disc(m.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_STREQ(m->status_text, "BIOS ready.");
  // The path make_bios wrote becomes the BIOS in settings, which clears the missing state and lets
  // setup finish.
  EXPECT_STREQ(m->settings.bios_path, out.c_str());
  EXPECT_EQ(launcher_model_bios_missing(m.get()), 0);
  EXPECT_EQ(launcher_model_can_finish_setup(m.get()), 1);
  EXPECT_EQ(launcher_model_finish_setup(m.get()), 1);
  // finish_setup writes rom.cfg into the current folder, which the fixture points at its scratch
  // cwd.
  EXPECT_TRUE(fs::exists(cwd / "rom.cfg"));
}

// Only pgo_optimize is set. The captureless lambda converts to the hook's function pointer and
// returns 0, so the job fails.
TEST_F(MediaTest, ConfirmedJobsAskFirstAndToolchainUpdateCanBeSkipped) {
  RecompLauncherCPrepareHooks prep{};
  prep.pgo_optimize = [](void*, const char*, int32_t, char*, char*, RecompLauncherCProgress, void*) -> int32_t {
    return 0;
  };
  config.prepare_hooks = &prep;
  open_psx(false);
  // No FMV hook is set, so its request raises no confirmation.
  launcher_model_request_fmv_timing_optimize(m.get());
  EXPECT_FALSE(m->content.fmv_confirm_pending) << "no hook for it";
  launcher_model_request_pgo_optimize(m.get());
  ASSERT_TRUE(m->content.pgo_confirm_pending);
  launcher_model_pgo_confirm_cancel(m.get());
  // After cancel nothing is pending, so accept starts nothing and returns 0.
  EXPECT_EQ(launcher_model_pgo_confirm_accept(m.get()), 0);
  launcher_model_request_pgo_optimize(m.get());
  // Accept on a pending request starts the job and returns 1. The loop below polls until prep_busy
  // clears, then checks the failure message the model leaves.
  ASSERT_EQ(launcher_model_pgo_confirm_accept(m.get()), 1);
  while (m->prep_busy) {
    launcher_model_poll_prepare_disc(m.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_STREQ(m->content.prep_message, "FMV optimize failed.");

  // prepare_offered reflects which hooks are set. Kind 6 matches no job and gives 0.
  EXPECT_EQ(launcher_model_prepare_offered(m.get(), LAUNCHER_PREP_PGO), 1);
  EXPECT_EQ(launcher_model_prepare_offered(m.get(), LAUNCHER_PREP_FMV_TIMING), 0);
  EXPECT_EQ(launcher_model_prepare_offered(m.get(), 6), 0);

  // Toolchain state 2 blocks advancing until the update is skipped. State 0 blocks even after the
  // skip.
  state.toolchain = 2;
  EXPECT_EQ(launcher_model_toolchain_state(m.get()), 2);
  EXPECT_EQ(launcher_model_can_advance_toolchain(m.get()), 0);
  launcher_model_skip_toolchain_update(m.get());
  EXPECT_EQ(launcher_model_can_advance_toolchain(m.get()), 1);
  state.toolchain = 0;
  EXPECT_EQ(launcher_model_can_advance_toolchain(m.get()), 0);
  state.toolchain = 7;  // an answer the host has no meaning for counts as ready
  EXPECT_EQ(launcher_model_toolchain_state(m.get()), 1);
}

// With four players and pad modes offered, PSX shows two players until the multitap is on. Then it
// shows four, and the netplay room size follows. Both multitap flags survive a commit and re-init.
TEST_F(MediaTest, MultitapAndTransferPakFollowTheirConsoles) {
  config.system_name = "PLAYSTATION";
  config.players = 4;
  config.offer_pad_modes = 1;
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 2);
  launcher_model_toggle_multitap(m.get());
  EXPECT_EQ(launcher_model_multitap_enabled(m.get()), 1);
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 4);
  EXPECT_EQ(launcher_model_netplay_room_max_players(m.get()), 4);
  launcher_model_toggle_multitap_analog(m.get());
  EXPECT_EQ(launcher_model_multitap_analog_enabled(m.get()), 1);
  RecompLauncherCSettings out{};
  launcher_model_commit(m.get(), &out);
  launcher_model_init(m.get(), &out, &config, nullptr);
  EXPECT_EQ(launcher_model_multitap_enabled(m.get()), 1) << "kept in the settings record";

  // The config is reset to zeros so that no PSX switch carries over into the N64 init.
  config = RecompLauncherCConfig{};
  config.system_name = "NINTENDO 64";
  config.players = 2;
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  ASSERT_EQ(launcher_model_pak_ports(m.get()), 2);
  // Port 1 exists among the two pak ports. Toggling port 2 is outside the range and changes
  // nothing, as the checks below show.
  launcher_model_toggle_tpak(m.get(), 1);
  launcher_model_set_tpak_rom(m.get(), 1, "/games/red.gb");
  launcher_model_set_tpak_save(m.get(), 1, "/games/red\n.sav");
  launcher_model_toggle_tpak(m.get(), 2);
  EXPECT_EQ(launcher_model_tpak_enabled(m.get(), 1), 1);
  EXPECT_EQ(launcher_model_tpak_enabled(m.get(), 2), 0);
  EXPECT_STREQ(m->settings.tpak_rom[1], "/games/red.gb");
  EXPECT_STREQ(m->settings.tpak_save[1], "") << "a path with a line break is refused";
  // Clear turns the pak off and empties its ROM path.
  launcher_model_clear_tpak(m.get(), 1);
  EXPECT_EQ(launcher_model_tpak_enabled(m.get(), 1), 0);
  EXPECT_STREQ(m->settings.tpak_rom[1], "");
}

// The line break in the zip becomes a space. Step 99 is clamped to 10. Full sun 0 is raised to 1.
// Source 7 falls back to 0. The country "US" passes unchanged.
TEST_F(MediaTest, SolarTextsLoseControlCharactersAndNumbersAreClamped) {
  config.system_name = "GAME BOY ADVANCE";
  config.offer_solar = 1;
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  launcher_model_set_solar_zip(m.get(), "123\n45");
  launcher_model_set_solar_country(m.get(), "US");
  launcher_model_set_solar_manual_step(m.get(), 99);
  launcher_model_set_solar_full_sun(m.get(), 0);
  launcher_model_set_solar_source(m.get(), 7);
  EXPECT_STREQ(m->settings.solar_zip, "123 45");
  EXPECT_STREQ(m->settings.solar_country, "US");
  EXPECT_EQ(m->settings.solar_manual_step, 10);
  EXPECT_EQ(m->settings.solar_full_sun, 1);
  EXPECT_EQ(m->settings.solar_source, 0);
}

// The save image is 64 bytes of 0xFF, the 4-byte tag, 12 digit bytes and 32 zero bytes: 112 bytes,
// with the digits at offsets 68 to 79.
class PasswordTest : public MediaTest {
 protected:
  std::string save_path = (cwd / "game.sav").string();
  // The 12 digit bytes are built with an explicit length because they contain \x00, which would
  // otherwise end the string early.
  std::string save = std::string(64, '\xff') + "PWD!" + std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x00\x01\x02", 12) +
                     std::string(32, '\0');
  // open points the GBC configuration at the save and tag. init then reads the digits after the
  // tag into content.password.
  void open() {
    config.system_name = "GAME BOY COLOR";
    config.password_save_path = save_path.c_str();
    config.password_tag = "PWD!";
    launcher_model_init(m.get(), nullptr, &config, nullptr);
  }
};

TEST_F(PasswordTest, ReloadShowsTheStoredDigitsAndCommitWritesThemBack) {
  lngtest::write_file(save_path, save);
  open();
  ASSERT_TRUE(m->content.password_present);
  EXPECT_STREQ(m->content.password, "1234-5678-9012");
  // Spaces and dashes are both accepted as separators. The stored form is regrouped into three
  // blocks of four joined by dashes.
  ASSERT_EQ(launcher_model_password_commit(m.get(), "9999 0000-1111"), 1);
  EXPECT_STREQ(m->content.password, "9999-0000-1111");
  // Told in the game's card only (it once showed in Memory Cards too).
  EXPECT_STREQ(m->content.content_message, "Password saved.");
  // The result message is routed to the game card.
  EXPECT_EQ(m->content.content_message_card, LAUNCHER_CARD_GAME);
  const std::string now = lngtest::read_file(save_path);
  // Only offsets 68 to 79 change, one byte per digit, as the bytes expected for 9999-0000-1111
  // show. The file keeps its size and every other byte.
  ASSERT_EQ(now.size(), save.size());
  EXPECT_EQ(now.substr(0, 68), save.substr(0, 68));
  EXPECT_EQ(now.substr(68, 12), std::string("\x09\x09\x09\x09\x00\x00\x00\x00\x01\x01\x01\x01", 12));
  EXPECT_EQ(now.substr(80), save.substr(80));
}

// Too few digits, thirteen digits, a letter or empty text are each refused, and the file stays
// byte-identical.
TEST_F(PasswordTest, BadInputOrAnUnreadableSaveChangesNothing) {
  lngtest::write_file(save_path, save);
  open();
  for (const char* text : {"1234", "1234-5678-90123", "1234-5678-901x", ""})
    EXPECT_EQ(launcher_model_password_commit(m.get(), text), 0) << text;
  EXPECT_EQ(lngtest::read_file(save_path), save);

  // A save without the tag, then one that cannot be read (a folder in its place).
  lngtest::write_file(save_path, std::string(100, '\0'));
  // A save with no tag is refused and left untouched.
  EXPECT_EQ(launcher_model_password_commit(m.get(), "1111-2222-3333"), 0);
  EXPECT_EQ(lngtest::read_file(save_path), std::string(100, '\0'));
  // A directory at the save path makes the read fail. Commit returns 0, reports it, and leaves the
  // directory in place.
  fs::remove(save_path);
  fs::create_directory(save_path);
  EXPECT_EQ(launcher_model_password_commit(m.get(), "1111-2222-3333"), 0);
  EXPECT_STREQ(m->content.content_message, "The save could not be read; nothing was changed.");
  EXPECT_TRUE(fs::is_directory(save_path));
}

}  // namespace
