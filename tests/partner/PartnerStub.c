/* A partner library for the tests, built once per file name with the entry points of that library. Each
   answer comes from the environment, and each call is appended to the file that PARTNER_STUB_LOG names:
     PARTNER_STUB_<function>       "result reason" of a check, "result" of a launch (absent: 0 0)
     PARTNER_STUB_<function>_SET   the check's answer when it is called with the set flag on, if given
   A log line is the function's name and its arguments: a check also shows the reason it was handed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef STUB_EMPTY
static void Log(const char* line) {
    const char* path = getenv("PARTNER_STUB_LOG");
    if (!path || !*path)
        return;
    FILE* file = fopen(path, "a");
    if (!file)
        return;
    fprintf(file, "%s\n", line);
    fclose(file);
}

static const char* Setting(const char* function, const char* suffix) {
    char name[128];
    snprintf(name, sizeof name, "PARTNER_STUB_%s%s", function, suffix);
    return getenv(name);
}

static int Answer(const char* text, unsigned* reason) {
    char* end = NULL;
    if (!text)
        return 0;
    const long result = strtol(text, &end, 0);
    if (reason)
        *reason = (unsigned)strtoul(end, NULL, 0);
    return (int)result;
}
#endif

#if defined(STUB_BROWSER) || defined(STUB_TOOLBAR) || defined(STUB_DRIVE)
static int Check(const char* function, int set, int mode, unsigned* reason) {
    char line[160];
    snprintf(line, sizeof line, "%s set=%d mode=%d reason=%u", function, set, mode, *reason);
    Log(line);
    const char* text = set ? Setting(function, "_SET") : NULL;
    return Answer(text ? text : Setting(function, ""), reason);
}
#endif

#ifdef STUB_BROWSER
int GoogleChromeCompatibilityCheck(int set, int mode, unsigned* reason) {
    return Check("GoogleChromeCompatibilityCheck", set, mode, reason);
}

int LaunchGoogleChrome(void) {
    Log("LaunchGoogleChrome");
    return Answer(Setting("LaunchGoogleChrome", ""), NULL);
}
#endif

#ifdef STUB_TOOLBAR
int ToolbarCompatibilityCheck(int set, int mode, unsigned* reason) {
    return Check("ToolbarCompatibilityCheck", set, mode, reason);
}
#endif

#ifdef STUB_DRIVE
int GoogleDriveCompatibilityCheck(int set, int mode, unsigned* reason) {
    return Check("GoogleDriveCompatibilityCheck", set, mode, reason);
}

int LaunchGoogleDrive(int background) {
    char line[64];
    snprintf(line, sizeof line, "LaunchGoogleDrive background=%d", background);
    Log(line);
    return Answer(Setting("LaunchGoogleDrive", ""), NULL);
}
#endif

#ifdef STUB_EMPTY
/* A library with none of the entry points, copied under a partner's file name. */
int PartnerStubNothing(void) {
    return 0;
}
#endif
