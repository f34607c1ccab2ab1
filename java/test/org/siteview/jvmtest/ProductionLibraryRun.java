package org.siteview.jvmtest;

import org.siteview.SiteView;

/**
 * A host run of the siteview library as shipped (no test natives), for
 * JvmTest to read its stderr: one refused command and one unknown object.
 */
public final class ProductionLibraryRun {
    private ProductionLibraryRun() {}

    public static void main(String[] args) {
        try (SiteView view = new SiteView(320, 240)) {
            view.runFrame(false);
            view.sendMessage("Project", "ShowAxis", "3号楼 🏢");
            view.sendMessage("Nobody", "Nothing", "");
            view.runFrame(false);
        }
    }
}
