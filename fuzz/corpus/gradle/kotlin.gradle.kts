1val spineVersion: String by project
val pinned: String = "4.2.3"
extra["other"] = "4.1.0"
dependencies {
    implementation("com.esotericsoftware.spine:spine-android:$pinned")
    implementation("com.esotericsoftware.spine:spine-android:${property("odd")}")
    implementation(group = "com.esotericsoftware.spine", name = "spine-android", version = "4.1.0")
    implementation("com.esotericsoftware.spine:spine-android") {
        version { strictly("4.2.7") }
    }
    implementation("com.esotericsoftware.spine:spine-android:${libs.versions.spine.get()}")
}
