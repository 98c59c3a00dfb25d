"""A desktop screen saver for the tests: org.freedesktop.ScreenSaver on the second of its two usual paths,
so a caller that only knows the first one is caught. Inhibit answers 1, 2, ... and the mock's log records
every call (Inhibit and UnInhibit with their arguments)."""
import dbus

BUS_NAME = "org.freedesktop.ScreenSaver"
MAIN_OBJ = "/ScreenSaver"
MAIN_IFACE = "org.freedesktop.ScreenSaver"
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [
        ("Inhibit", "ss", "u", "self.cookies = getattr(self, 'cookies', 0) + 1; ret = dbus.UInt32(self.cookies)"),
        ("UnInhibit", "u", "", ""),
    ])
