/* Stand-in for the crash-report library: records the calls it gets. Variants are built from
 * this file: CRASHLIB_MISSING_EMAIL leaves out one entry point, CRASHLIB_REFUSE makes
 * initialize return NULL. The test reads the record through crashlib_record(). */
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char record[65536];
static int context_cell;

static void add(const char* what, const char* a, const char* b) {
    size_t used = strlen(record);
    snprintf(record + used, sizeof record - used, "%s%s%s%s%s\n", what, a ? ":" : "", a ? a : "",
             b ? "=" : "", b ? b : "");
}

EXPORT void* external_api_initialize(void) {
    add("initialize", NULL, NULL);
#ifdef CRASHLIB_REFUSE
    return NULL;
#else
    return &context_cell;
#endif
}

EXPORT void external_api_set(void* ctx, const char* key, const char* value) {
    add(ctx == &context_cell ? "set" : "set(bad context)", key, value);
}

EXPORT void external_api_log(void* ctx, const char* text) {
    add(ctx == &context_cell ? "log" : "log(bad context)", text, NULL);
}

EXPORT void external_api_dispose(void* ctx) {
    add(ctx == &context_cell ? "dispose" : "dispose(bad context)", NULL, NULL);
}

EXPORT void external_api_set_user_identifier(void* ctx, const char* v) {
    (void)ctx;
    add("set_user_identifier", v, NULL);
}

EXPORT void external_api_set_user_name(void* ctx, const char* v) {
    (void)ctx;
    add("set_user_name", v, NULL);
}

#ifndef CRASHLIB_MISSING_EMAIL
EXPORT void external_api_set_user_email(void* ctx, const char* v) {
    (void)ctx;
    add("set_user_email", v, NULL);
}
#endif

EXPORT const char* crashlib_record(void) {
    return record;
}
EXPORT void crashlib_clear(void) {
    record[0] = '\0';
}
