// A Dear ImGui context without a window or renderer, for drawing tests: the
// built-in font, a display of the given size, and the velm theme in g_th.
#pragma once

#include "launcher/ui/launcher_imgui_theme.h"

#include "imgui.h"

#include <gtest/gtest.h>

class HeadlessImGui : public ::testing::Test {
 protected:
  void SetUp() override { open_context(ImVec2(800, 600)); }
  void TearDown() override { close_context(); }

  void open_context(ImVec2 display, bool keyboard_nav = false) {
    saved_th_ = g_th;
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = display;
    io.DeltaTime = 1.0f / 60.0f;
    if (keyboard_nav) io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.Fonts->AddFontDefault();
    theme_ = launcher_theme_by_name("velm");
    g_th = &theme_;
  }

  void close_context() {
    if (ctx_) ImGui::DestroyContext(ctx_);
    ctx_ = nullptr;
    g_th = saved_th_;
  }

  LauncherTheme theme_{};

 private:
  ImGuiContext* ctx_ = nullptr;
  const LauncherTheme* saved_th_ = nullptr;
};
