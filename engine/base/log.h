// engine::write_log: the one way the engine writes a diagnostic line (a failed SDL call with its
// SDL_GetError() text, a missing file, refused input). Lines go to SDL's log, category by area;
// nothing is returned and nothing throws. Any thread.
#pragma once

namespace engine {

enum class Log_level { WARNING, ERROR };
enum class Log_area { AUDIO, INPUT, RENDER, VIDEO };

// printf-style: write_log(Log_level::WARNING, Log_area::RENDER, "atlas %s: %s", path, why).
void write_log(Log_level level, Log_area area, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace engine
