// standin-sample DIR [large]: writes the stand-in host's sample project into DIR unless it is there, and prints
// what the design holds. Exit 0 when the sample is there, 2 when it cannot be written.

#include "platform/standin/SampleProject.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const bool large = argc == 3 && std::string(argv[2]) == "large";
    if (argc < 2 || argc > 3 || (argc == 3 && !large)) {
        std::fprintf(stderr, "usage: standin-sample DIR [large]\n");
        return 2;
    }
    Standin::SSampleResult result;
    std::string error;
    if (!Standin::CSampleProject::generate(argv[1], large, result, error)) {
        std::fprintf(stderr, "standin-sample: %s\n", error.c_str());
        return 2;
    }
    std::printf("sample   %s/%s %s: %s\n", argv[1], Standin::CSampleProject::descriptionFile,
                result.generated ? "generated" : "reused", result.counts.describe().c_str());
    return 0;
}
