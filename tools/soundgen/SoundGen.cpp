// soundgen: writes every clip of the game as a WAV file into the folder given (resources/Sounds/ for the game).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/soundgen/Clips.h"
#include "tools/soundgen/WavFile.h"

// Runs the whole clip list through synthesis, encoding and writing, one clip at a time, and prints
// a line for each and a closing total. It returns 2 for wrong usage or --help and 1 when the
// folder or a file cannot be made. The first failed write ends the run, and files written before
// it stay in place.
int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr,
                     "usage: soundgen <output folder>\n"
                     "Synthesises the game's sounds (the same bytes on every run) as 16-bit mono WAV files.\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists leaves ec clear, so repeated runs simply overwrite the clips.
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::size_t total = 0;
    for (const soundgen::Clip& clip : soundgen::Clips()) {
        const soundgen::Track track = clip.make();
        const auto bytes = soundgen::EncodeWav(soundgen::ToPcm(track), soundgen::kSampleRate);
        const auto path = folder / (std::string(clip.name) + ".wav");
        if (!soundgen::WriteFile(path, bytes)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        total += bytes.size();
        std::printf("%-16s %6.2f s %8zu bytes  %s\n", clip.name, track.Seconds(), bytes.size(), clip.what);
    }
    std::printf("%zu clips, %zu bytes\n", soundgen::Clips().size(), total);
    return 0;
}
