// The floor for the window benchmark: the least an SDL3 + Dear ImGui +
// OpenGL 3.3 program of the same libraries does to show one window and idle.
// Prints "vk:first_swap" after its first presented frame, like the launcher
// with LNG_BOOT_TIMING set, and runs until asked to quit.
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>

#include <cstdio>

int main() {
  if (!SDL_Init(SDL_INIT_VIDEO)) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("floor", 1100, 880, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "window failed: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(1);
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL3_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330");
  bool running = true, first = true;
  while (running) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 16)) {
      do {
        ImGui_ImplSDL3_ProcessEvent(&e);
        if (e.type == SDL_EVENT_QUIT) running = false;
      } while (SDL_PollEvent(&e));
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();
    // Sized, so the window is drawn in the first frame as the launcher's page
    // is: Dear ImGui hides a new auto-sized window for one frame, which would
    // leave the floor's first frame an empty clear and move the first draw's
    // costs (the software renderer compiles its shaders then) to its second.
    ImGui::SetNextWindowSize(ImVec2(240, 120), ImGuiCond_FirstUseEver);
    ImGui::Begin("floor");
    ImGui::TextUnformatted("Hello");
    ImGui::Button("PLAY");
    ImGui::End();
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.047f, 0.063f, 0.043f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
    if (first) {
      first = false;
      std::fprintf(stderr, "vk:first_swap\n");
      std::fflush(stderr);
    }
  }
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DestroyContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
