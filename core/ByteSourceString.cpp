/*
 * Reads one token into a qrString, cut to 255 characters.
 */
#include "core/File.h"
#include "core/qrString.h"

int ByteSource::readTokenString(qrString& string)
{
    char buffer[256];
    readToken(buffer, sizeof buffer);
    string = qrString(buffer);
    return 0;
}
