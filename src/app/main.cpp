// The program: start the application, create the main form, run the message loop.
#include <cstring>

#include "Application.h"
#include "Device.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    // Started again by the drawing choice to read the OpenGL renderer string.
    if (argc > 1 && std::strcmp(argv[1], kGlProbeFlag) == 0) RunGlProbe();
    TApplication& app = Application();
    app.Title = "Tallowick";
    if (!app.Initialize()) return 1;
    TForm1 form;
    Form1 = &form;
    app.SetMainForm(&form);
    if (!form.CreateWindowHandle()) {
        ShowMessageBox("Failed to initialize device!", app.Title, miError);
        return 1;
    }
    app.AddFrameTimer(&form.Timer);
    app.AddTimer(&form.Timer1);
    guarded([&] { form.FormCreate(); });
    if (!app.Terminated()) {
        form.Show();
        app.Run(&form);
    }
    Form1 = nullptr;
    return 0;
}
