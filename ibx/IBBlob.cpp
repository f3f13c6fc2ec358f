/*
 * Gathers a blob's segments into one string through the client library, closing the handle before
 * a failed read is reported.
 */
#include "IBBlob.h"

#include "IBClient.h"

std::string ReadBlob(isc_db_handle* database, isc_tr_handle* transaction, const ISC_QUAD& id)
{
    const IBClientLibrary& ib = IBClient();
    ISC_QUAD blobId = id;
    ISC_STATUS_ARRAY status = {};
    isc_blob_handle blob = 0;
    ib.isc_open_blob2(status, database, transaction, &blob, &blobId, 0, nullptr);
    IBCheck(status, "isc_open_blob2");
    std::string text;
    char segment[8192];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS result = ib.isc_get_segment(status, &blob, &length, sizeof segment, segment);
        // isc_segment marks a segment longer than the buffer: one of 10000 bytes arrives as 8192,
        // then 1808.
        if (result != 0 && result != isc_segment)
            break;
        text.append(segment, length);
    }
    // The normal end of the blob also arrives as an error status.
    const bool failed = IBFailed(status) && status[1] != isc_segstr_eof;
    // A separate status keeps the close from overwriting the read error checked below.
    ISC_STATUS_ARRAY closeStatus = {};
    ib.isc_close_blob(closeStatus, &blob);
    if (failed)
        IBCheck(status, "isc_get_segment");
    return text;
}
