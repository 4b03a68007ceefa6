// Entry of app.html, the overlay page: error reporting first, then an empty
// transparent shell at once, then the application when the settings arrive
// (or a card saying they cannot be read).
import "./overlay.css";
import { createRoot } from "react-dom/client";
import { rootElement } from "../shared/pageHelpers";
import { initPageErrorReporting } from "../shared/pageBridge";
import { startOverlayPage } from "./app/startOverlayPage";
import { keepUnselectableContentUnselected } from "./app/textSelection";

initPageErrorReporting("app");
keepUnselectableContentUnselected();
console.log("[QUILLOR]: Main page loading...");
void startOverlayPage(createRoot(rootElement()));
