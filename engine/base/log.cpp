/*
 * Formats engine diagnostics straight into SDL's log, turning the area into an SDL category and
 * the level into a priority.
 */
#include "engine/base/log.h"

#include <SDL_log.h>

#include <cstdarg>

namespace engine {

namespace {

int category_of(Log_area area) {
    switch (area) {
        case Log_area::AUDIO:
            return SDL_LOG_CATEGORY_AUDIO;
        case Log_area::INPUT:
            return SDL_LOG_CATEGORY_INPUT;
        case Log_area::RENDER:
            return SDL_LOG_CATEGORY_RENDER;
        case Log_area::VIDEO:
            return SDL_LOG_CATEGORY_VIDEO;
    }
    // Reached only by a value that is none of the named areas, such as an integer cast to the
    // enum.
    return SDL_LOG_CATEGORY_APPLICATION;
}

}  // namespace

void write_log(Log_level level, Log_area area, const char* format, ...) {
    va_list args;
    va_start(args, format);
    SDL_LogMessageV(category_of(area),
                    level == Log_level::ERROR ? SDL_LOG_PRIORITY_ERROR : SDL_LOG_PRIORITY_WARN,
                    format, args);
    va_end(args);
}

}  // namespace engine
