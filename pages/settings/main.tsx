// Entry of settings.html, the settings page. Its window is built hidden and
// shown by the page once it has something to show.
import "./settings.css";
import { rootElement } from "../shared/pageHelpers";
import { initPageErrorReporting } from "../shared/pageBridge";
import { startSettingsPage } from "./startSettingsPage";

initPageErrorReporting("settings");
void startSettingsPage(rootElement());
