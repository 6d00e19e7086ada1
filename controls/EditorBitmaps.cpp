// The editor's button pictures: which ids come from which folder, and their registration by id.
#include "controls/EditorBitmaps.h"

#include <QImage>

#include <algorithm>

#include "common/Paths.h"
#include "controls/ControlBitmaps.h"
#include "platform/draw/Gdi.h"

namespace EditorBitmaps {

const std::vector<unsigned>& EditorIds() {
    static const std::vector<unsigned> ids = {
        143, 144, 145, 146, 147, 148, 149, 150, 151, 155, 159, 160, 161, 162, 172, 173, 174,
        175, 176, 180, 181, 184, 185, 187, 193, 194, 195, 204, 205, 207, 208, 209, 210, 211,
        212, 213, 214, 215, 216, 217, 218, 219, 228, 256, 257, 258, 259, 260, 261, 262,
    };
    return ids;
}

const std::vector<unsigned>& SharedViewerIds() {
    static const std::vector<unsigned> ids = {141, 142, 169, 171, 189, 226};
    return ids;
}

// Only the shared ids go to the viewer folder, so 141 gives viewer/button-141.png; any other id,
// even one in neither list, gets an editor path.
std::string FileOf(unsigned id) {
    const auto& shared = SharedViewerIds();
    const bool viewer = std::find(shared.begin(), shared.end(), id) != shared.end();
    return JoinPath(viewer ? "viewer" : "editor", "button-" + std::to_string(id) + ".png");
}

}  // namespace EditorBitmaps

int RegisterEditorBitmaps() {
    // -1 means not yet run. It becomes 0 before the first file is tried, so a run that loads
    // nothing also counts as done and is not repeated.
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    loaded = 0;
    const std::string folder = ControlBitmaps::DefaultFolder();
    // The two lists share no id, so none is registered or counted twice; with all files present
    // the result is 56.
    for (const auto* ids : {&EditorBitmaps::SharedViewerIds(), &EditorBitmaps::EditorIds()}) {
        for (unsigned id : *ids) {
            QImage image(QString::fromStdString(JoinPath(folder, EditorBitmaps::FileOf(id))));
            // QImage is null for a missing file and also for one it cannot decode.
            if (image.isNull())
                continue;
            RegisterBitmapResource(id, image);
            ++loaded;
        }
    }
    return loaded;
}
